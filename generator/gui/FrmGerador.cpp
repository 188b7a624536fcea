#include "generator/gui/FrmGerador.h"

#include "base/Configuracao.h"
#include "app/core/TDM.h"
#include "app/gui/DMImg.h"
#include "app/gui/PreviewRelatorio.h"
#include "errors/core/AppException.h"
#include "format/Rotinas.h"
#include "generator/core/Gerador.h"
#include "report/RelatorioLog.h"
#include "report/RelatoriosVerificacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vedev {

namespace {

const char16_t *const kReferencias[] = {
    u"00 - ORÇAMENTO", u"01 - BIMESTRE", u"02 - BIMESTRE", u"03 - BIMESTRE", u"04 - BIMESTRE",
    u"05 - BIMESTRE", u"06 - BIMESTRE", u"07ª  REMESSA", u"08ª  REMESSA",
};

QString textoBarra() { return QStringLiteral("QProgressBar { border: 1px solid black; text-align: center; color: teal; }"
                                             "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 teal, stop:1 black); }"); }

} // namespace

TFrmGerador::TFrmGerador(TDM &dm, const ContextoGeracao &base, QWidget *parent)
    : QWidget(parent), m_dm(dm)
{
    ContextoGeracao ctx = base;
    ctx.conexao = &dm.Conexao;
    ctx.visao = this;
    ctx.cdsLog = &dm.CdsLog;
    if (!ctx.cancelamento) {
        m_cancelamentoProprio = std::make_unique<Cancelamento>();
        ctx.cancelamento = m_cancelamentoProprio.get();
    }
    m_gerador = std::make_unique<Gerador>(ctx);

    setObjectName(QStringLiteral("FrmGerador"));
    auto *v = new QVBoxLayout(this);

    PnTitulo = new QLabel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setStyleSheet(QStringLiteral("background: #23475f; color: white; font: bold 12pt 'Tahoma'; padding: 6px;"));
    v->addWidget(PnTitulo);

    auto *escolhas = new QGridLayout;
    escolhas->addWidget(new QLabel(QStringLiteral("Referência"), this), 0, 0);
    CbRef = new QComboBox(this);
    CbRef->setObjectName(QStringLiteral("CbRef"));
    for (const char16_t *r : kReferencias)
        CbRef->addItem(QString::fromUtf16(r));
    CbRef->setCurrentIndex(-1);
    escolhas->addWidget(CbRef, 1, 0);

    escolhas->addWidget(new QLabel(QStringLiteral("Entidade"), this), 0, 1);
    CbEnt = new QComboBox(this);
    CbEnt->setObjectName(QStringLiteral("CbEnt"));
    CbEnt->setMinimumWidth(320);
    escolhas->addWidget(CbEnt, 1, 1);

    escolhas->addWidget(new QLabel(QStringLiteral("Caminho onde os Arquivos serão Gerados"), this), 0, 2);
    auto *pasta = new QHBoxLayout;
    EdtLocal = new QLineEdit(this);
    EdtLocal->setObjectName(QStringLiteral("EdtLocal"));
    pasta->addWidget(EdtLocal, 1);
    sb = new QToolButton(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setText(QStringLiteral("..."));
    pasta->addWidget(sb);
    escolhas->addLayout(pasta, 1, 2);
    escolhas->setColumnStretch(2, 1);
    v->addLayout(escolhas);
#ifdef Q_OS_WIN
    // The file system ignores case there, so the folder is typed in upper case.
    connect(EdtLocal, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtLocal->cursorPosition();
        EdtLocal->setText(t.toUpper());
        EdtLocal->setCursorPosition(pos);
    });
#endif

    lstArqs = new QTreeWidget(this);
    lstArqs->setObjectName(QStringLiteral("lstArqs"));
    lstArqs->setRootIsDecorated(false);
    lstArqs->setUniformRowHeights(true);
    lstArqs->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Status"), QStringLiteral("Tipo de Arquivo"),
                              QStringLiteral("Registros"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    const int larguras[] = {300, 180, 90, 70, 90, 96};
    for (int i = 0; i < 6; ++i)
        lstArqs->setColumnWidth(i, larguras[i]);
    lstArqs->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"));
    v->addWidget(lstArqs, 1);
    v->addWidget(montaLegenda());

    v->addWidget(new QLabel(QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), this));
    p3 = new QProgressBar(this);
    p3->setObjectName(QStringLiteral("p3"));
    p3->setStyleSheet(textoBarra());
    p3->setValue(0);
    v->addWidget(p3);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    RzBitBtn1 = new QPushButton(QStringLiteral("&Gerar Arquivos"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("Cancela&r"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    botoes->addWidget(RzBitBtn1);
    botoes->addWidget(RzBitBtn2);
    v->addLayout(botoes);

    // Every entry point runs inside the guard that hands errors to the handler.
    connect(sb, &QToolButton::clicked, this, [this] { protegido([this] { sbClick(); }, this); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmGerador::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { protegido([this] { RzBitBtn2Click(); }, this); });

    escolheDiretorio = [](QWidget *pai) {
        QFileDialog dlg(pai, QStringLiteral("Selecione onde o Arquivo será Gerado"));
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        dlg.setOption(QFileDialog::DontUseNativeDialog, true); // keeps "Nova Pasta"/delete in the context menu
        dlg.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
        dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Ok"));
        dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().constFirst()
                                                                                  : QString();
    };
}

TFrmGerador::~TFrmGerador() = default;

QWidget *TFrmGerador::montaLegenda()
{
    auto *legenda = new QWidget(this);
    auto *h = new QHBoxLayout(legenda);
    h->setContentsMargins(0, 0, 0, 0);
    const struct { int figura; const char16_t *texto; } itens[] = {
        {1, u"Arquivo Gerado com Sucesso"},
        {0, u"Arquivo Criado com Erros Indicativos"},
        {4, u"Arquivo Criado com Erros Impeditivos"},
        {2, u"Arquivo sem Registros"},
    };
    for (const auto &i : itens) {
        auto *img = new QLabel(legenda);
        img->setPixmap(DMImg::figuraStatus(i.figura).pixmap(16, 16));
        h->addWidget(img);
        h->addWidget(new QLabel(QString::fromUtf16(i.texto), legenda));
        h->addSpacing(16);
    }
    h->addStretch(1);
    return legenda;
}

void TFrmGerador::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        protegido([this] { FormShow(); }, this);
    }
}

void TFrmGerador::FormShow()
{
    setWindowTitle(QStringLiteral("VED-EV (") + VersaoExe() + QLatin1Char(')'));
    m_dm.Conexao.query(QStringLiteral("SELECT EMPRESA, MEXER FROM CADCLI "), m_dm.CdsAux);
    m_dm.CdsAux.first();
    const QString mexer = m_dm.CdsAux.isEmpty() ? QString() : m_dm.CdsAux.text(u"MEXER");
    const QString empresaCliente = m_dm.CdsAux.isEmpty() ? QString() : m_dm.CdsAux.text(u"EMPRESA");
    PnTitulo->setText(QStringLiteral("   GERADOR XML (LAYOUT SICAP ") + mexer + QLatin1Char(')'));

    CbEnt->clear();
    int escolhida = -1;
    for (const Gerador::ItemEntidade &e : Gerador::listaEntidades(m_dm.Conexao)) {
        if (escolhida < 0 && QString::number(e.empresa) == empresaCliente.trimmed())
            escolhida = CbEnt->count();
        CbEnt->addItem(e.texto);
    }
    CbEnt->setCurrentIndex(escolhida >= 0 ? escolhida : (CbEnt->count() ? 0 : -1));

    const ParametrosPCETO p = lePCETO(CaminhoPadrao(QStringLiteral("D"), m_gerador->ambiente()));
    EdtLocal->setText(p.caminho);
    static const QRegularExpression digito(QStringLiteral("\\d"));
    if (p.unidade.contains(digito)) {
        bool ok = false;
        const int pos = p.unidade.trimmed().toInt(&ok);
        if (ok && pos >= 0 && pos < CbEnt->count())
            CbEnt->setCurrentIndex(pos);
    }
}

void TFrmGerador::sbClick()
{
    const QString pasta = escolheDiretorio ? escolheDiretorio(this) : QString();
    if (!pasta.isEmpty()) {
        QString p = pasta;
        if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
            p += QDir::separator();
        EdtLocal->setText(p);
    }
}

void TFrmGerador::RzBitBtn1Click()
{
    if (m_executando)
        return;
    m_executando = true;
    struct Fim {
        TFrmGerador *f;
        ~Fim()
        {
            f->m_executando = false;
            if (f->m_fecharAoTerminar)
                QTimer::singleShot(0, f, [f = f] {
                    // Inside the main window the frame closes, and with it this window.
                    if (auto *s = qobject_cast<QMdiSubWindow *>(f->parentWidget()))
                        s->close();
                    else
                        f->close();
                });
        }
    } fim{this};
    Gerador::Pedido pedido;
    pedido.referencia = CbRef->currentText();
    pedido.entidade = CbEnt->currentText();
    pedido.posicaoEntidade = CbEnt->currentIndex();
    pedido.pasta = EdtLocal->text();
    protegido([&] { m_gerador->executa(pedido); }, this);
}

void TFrmGerador::RzBitBtn2Click()
{
    if (RzBitBtn1->isEnabled()) {
        close();
        return;
    }
    m_gerador->cancelamento().ativa();
    habilitaEscolhas(true);
}

void TFrmGerador::closeEvent(QCloseEvent *e)
{
    // A running generation is cancelled first; the window closes when it returns.
    if (m_executando) {
        m_gerador->cancelamento().ativa();
        m_fecharAoTerminar = true;
        e->ignore();
        return;
    }
    e->accept();
}

void TFrmGerador::habilitaEscolhas(bool h)
{
    for (QWidget *w : {static_cast<QWidget *>(CbRef), static_cast<QWidget *>(CbEnt),
                       static_cast<QWidget *>(EdtLocal), static_cast<QWidget *>(sb),
                       static_cast<QWidget *>(RzBitBtn1)})
        w->setEnabled(h);
}

void TFrmGerador::focaReferencia() { CbRef->setFocus(); }
void TFrmGerador::focaPasta() { EdtLocal->setFocus(); }
void TFrmGerador::escolhePasta() { sbClick(); }

void TFrmGerador::limpaLista()
{
    lstArqs->clear();
    m_ilst = nullptr;
    m_pb = nullptr;
}

void TFrmGerador::adicionaLinha(const QString &arquivo, const QString &tipoArquivo)
{
    m_ilst = new QTreeWidgetItem(lstArqs, {arquivo, QString(), tipoArquivo});
    m_pb = new QProgressBar;
    m_pb->setStyleSheet(textoBarra());
    m_pb->setMaximum(1);
    m_pb->setValue(0);
    m_pb->setTextVisible(true);
    lstArqs->setItemWidget(m_ilst, 1, m_pb);
    m_pb->hide();
    lstArqs->scrollToItem(m_ilst);
    QCoreApplication::processEvents();
    lstArqs->setFocus();
}

void TFrmGerador::mostraBarraLinha(int total)
{
    if (!m_pb)
        return;
    m_pb->setMaximum(qMax(total, 1));
    m_pb->setValue(0);
    m_pb->show();
}

void TFrmGerador::avancaBarraLinha()
{
    if (m_pb)
        m_pb->setValue(qMin(m_pb->value() + 1, m_pb->maximum()));
}

void TFrmGerador::preencheLinha(const QString &status, FiguraStatus figura, int registros,
                                const QString &data, const QString &tamanho)
{
    if (!m_ilst)
        return;
    if (m_pb) {
        m_pb->hide();
        lstArqs->removeItemWidget(m_ilst, 1);
        m_pb = nullptr;
    }
    m_ilst->setText(1, status);
    m_ilst->setIcon(0, DMImg::figuraStatus(figura));
    m_ilst->setText(3, QString::number(registros));
    m_ilst->setText(4, data);
    m_ilst->setText(5, tamanho);
    m_ilst->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    m_ilst->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
}

void TFrmGerador::defineTotalGeral(int total)
{
    p3->setMaximum(qMax(total, 1));
    p3->setValue(0);
}

void TFrmGerador::avancaGeral() { p3->setValue(qMin(p3->value() + 1, p3->maximum())); }

void TFrmGerador::processaEventos() { QCoreApplication::processEvents(); }

void TFrmGerador::mostraRelatorioLog(const db::RecordSet &log) { mostraRelatorio(relatorioLog(log), this); }

void TFrmGerador::mostraRelatorioVinculos(const db::RecordSet &erros)
{
    mostraRelatorio(relatorioErroVinculos(erros), this);
}

void TFrmGerador::mostraRelatorioReceitasNivel11(const db::RecordSet &receitas)
{
    mostraRelatorio(relatorioReceitasNivel11(receitas), this);
}

} // namespace vedev
