/*
 * A folder picker built on a QFileSystemModel tree that shows only folders, with buttons and a
 * context menu that create and delete them. The constructor opens on the nearest existing folder
 * of the starting path. selecionada, pastaEscolhida, novaPasta and deletaPasta all work on the
 * tree's current index, so the highlighted folder is the one returned, created under or deleted.
 * Messages go through mostraMensagem, so tests can answer them with a recorder.
 */
#include "base/gui/DialogoPasta.h"

#include "base/Mensagem.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The nearest folder that exists of what was typed ("C:\DADOS\NOVA\" → "C:\DADOS").
QString pastaExistente(QString p)
{
    // Traced on "C:\DADOS\NOVA\": it becomes "C:/DADOS/NOVA/", which is not a folder. The search
    // skips the trailing slash and keeps "C:/DADOS/", which is a folder, so the result is
    // "C:/DADOS".
    p = QDir::fromNativeSeparators(p.trimmed());
    while (!p.isEmpty() && !QFileInfo(p).isDir()) {
        const qsizetype barra = p.lastIndexOf(u'/', p.endsWith(u'/') ? p.size() - 2 : -1);
        // A path with no slash left, such as a bare relative name, falls back to the home folder.
        if (barra < 0)
            return QDir::homePath();
        p = p.left(barra + 1);
    }
    return p.isEmpty() ? QDir::homePath() : QDir(p).absolutePath();
}

} // namespace

DialogoPasta::DialogoPasta(const QString &titulo, const QString &inicial, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"DialogoPasta"_s);
    setWindowTitle(titulo);
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setReadOnly(false); // creating and deleting folders is allowed
    // An empty root path makes the model list from the top of the file system (the drives on
    // Windows).
    m_modelo->setRootPath(QString());

    m_arvore = new QTreeView(this);
    m_arvore->setObjectName(u"ArvorePastas"_s);
    m_arvore->setAccessibleName(u"Pastas"_s);
    m_arvore->setModel(m_modelo);
    // Only the name column stays; the model's other columns (size, type, date) are hidden.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        m_arvore->hideColumn(c);
    m_arvore->header()->hide();
    // The two actions added below appear in the tree's right-click menu.
    m_arvore->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *nova = new QPushButton(u"Nova Pasta"_s, this);
    nova->setObjectName(u"BtnNovaPasta"_s);
    auto *deleta = new QPushButton(u"Deletar Pasta"_s, this);
    deleta->setObjectName(u"BtnDeletarPasta"_s);
    m_ok = new QPushButton(u"Ok"_s, this);
    m_ok->setObjectName(u"BtnOk"_s);
    m_ok->setDefault(true);
    auto *cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"BtnCancelar"_s);

    auto *acaoNova = new QAction(u"Nova Pasta"_s, m_arvore);
    auto *acaoDeleta = new QAction(u"Deletar Pasta"_s, m_arvore);
    m_arvore->addAction(acaoNova);
    m_arvore->addAction(acaoDeleta);

    auto *v = new QVBoxLayout(this);
    v->addWidget(m_arvore, 1);
    auto *h = new QHBoxLayout;
    h->addWidget(nova);
    h->addWidget(deleta);
    h->addStretch(1);
    h->addWidget(m_ok);
    h->addWidget(cancelar);
    v->addLayout(h);
    resize(480, 420);

    connect(nova, &QPushButton::clicked, this, [this] { novaPasta(); });
    connect(acaoNova, &QAction::triggered, this, [this] { novaPasta(); });
    connect(deleta, &QPushButton::clicked, this, [this] { deletaPasta(); });
    connect(acaoDeleta, &QAction::triggered, this, [this] { deletaPasta(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_arvore, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        m_arvore->setExpanded(i, true);
    });

    selecionaPasta(pastaExistente(inicial));
}

void DialogoPasta::selecionaPasta(const QString &pasta)
{
    // A path the model cannot resolve leaves the current index as it was; in the constructor that
    // means nothing is selected and selecionada returns empty.
    const QModelIndex i = m_modelo->index(QDir::cleanPath(pasta));
    if (!i.isValid())
        return;
    m_arvore->setCurrentIndex(i);
    m_arvore->expand(i);
    m_arvore->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

QString DialogoPasta::selecionada() const
{
    const QModelIndex i = m_arvore->currentIndex();
    return i.isValid() ? m_modelo->filePath(i) : QString();
}

QString DialogoPasta::pastaEscolhida() const
{
    QString p = QDir::toNativeSeparators(selecionada());
    // The result ends in the native separator ("C:\DADOS\"), except when nothing is selected: then
    // it is empty.
    if (!p.isEmpty() && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

bool DialogoPasta::novaPasta(const QString &nome)
{
    const QModelIndex pai = m_arvore->currentIndex();
    if (!pai.isValid())
        return false;
    QString n = nome;
    // An empty nome asks the user, offering "Nova Pasta"; cancelling the prompt creates nothing.
    if (n.isEmpty()) {
        bool ok = false;
        n = QInputDialog::getText(this, u"Nova Pasta"_s, u"Nome da nova pasta:"_s, QLineEdit::Normal,
                                  u"Nova Pasta"_s, &ok);
        if (!ok)
            return false;
    }
    n = n.trimmed();
    if (n.isEmpty())
        return false;
    const QModelIndex criada = m_modelo->mkdir(pai, n);
    if (!criada.isValid()) {
        // The "\r" is a line break in the message text, as Mensagem keeps it.
        mostraMensagem(u"Não foi possível criar a pasta "_s + n + u" em "_s
                           + QDir::toNativeSeparators(m_modelo->filePath(pai))
                           + u".\rVerifique se ela já existe e se há permissão para gravar ali."_s,
                       u"Atenção"_s, Icone::Aviso);
        return false;
    }
    // The new folder becomes current, so a further novaPasta nests inside it.
    m_arvore->setCurrentIndex(criada);
    return true;
}

bool DialogoPasta::deletaPasta()
{
    const QModelIndex i = m_arvore->currentIndex();
    if (!i.isValid())
        return false;
    const QString caminho = QDir::toNativeSeparators(m_modelo->filePath(i));
    // Nao is the default answer, so a non-interactive presenter never deletes.
    if (mostraMensagem(u"Deseja apagar a pasta "_s + caminho + u"?"_s, u"Atenção"_s, Icone::Pergunta, Sim | Nao, Nao)
        != Sim)
        return false;
    // Taken before rmdir: once the row is removed, i no longer refers to it.
    const QModelIndex pai = i.parent();
    if (!m_modelo->rmdir(i)) {
        mostraMensagem(u"A pasta "_s + caminho + u" não pode ser apagada: ela não está vazia ou não há permissão."_s,
                       u"Atenção"_s, Icone::Aviso);
        return false;
    }
    if (pai.isValid())
        m_arvore->setCurrentIndex(pai);
    return true;
}

} // namespace vedev
