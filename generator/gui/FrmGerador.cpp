/*
 * The generator window: it builds the reference, entity and folder choices, the status list, the
 * legend, the overall bar and the buttons, and it is the view the Gerador reports to during a run.
 * The constructor copies the caller's context, puts itself in as the view, supplies its own cancel
 * flag when none came, and builds the Gerador. "Gerar Arquivos" runs the Gerador inside the click
 * slot. The run fills the list through adicionaLinha, the row-bar calls and preencheLinha or
 * encerraLinha, with m_ilst and m_pb pointing at the current row and its bar. Cancelar and closing
 * set the shared cancel flag, and processaEventos keeps the window responsive while the run holds
 * the call stack.
 */
#include "generator/gui/FrmGerador.h"

#include "base/Configuracao.h"
#include "base/gui/DMImg.h"
#include "base/gui/DialogoPasta.h"
#include "base/gui/FrmAguardeVista.h"
#include "conferencia/core/Conferencia.h"
#include "conferencia/core/RelatorioConferencia.h"
#include "report/gui/PreviewRelatorio.h"
#include "base/Errors.h"
#include "base/Guarda.h"
#include "format/Rotinas.h"
#include "generator/run/Gerador.h"
#include "generator/core/InstrucoesExecucao.h"
#include "report/RelatorioLog.h"
#include "report/RelatoriosVerificacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QFrame>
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

#include <utility>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The reference choices in list order; RzBitBtn1Click hands the chosen item's text, not its index,
// to Referencia::doTexto.
const char16_t *const kReferencias[] = {
    u"00 - ORÇAMENTO", u"01 - BIMESTRE", u"02 - BIMESTRE", u"03 - BIMESTRE", u"04 - BIMESTRE",
    u"05 - BIMESTRE", u"06 - BIMESTRE", u"07ª  REMESSA", u"08ª  REMESSA",
};

// Black text on light teals: it reads on the empty bar and on the filled one alike.
QString textoBarra() { return QStringLiteral("QProgressBar { border: 1px solid black; text-align: center; color: black; }"
                                             "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #b2dfdb, stop:1 #26a69a); }"); }

} // namespace

// Works on a copy of `base`, so the view and the question about earlier files do not change the
// caller's context. m_cancelamento points at whichever flag the Gerador was given, its own or the
// caller's, so Cancelar and closeEvent set the same flag the run received.
TFrmGerador::TFrmGerador(const ContextoGeracao &base, QWidget *parent)
    : QWidget(parent), m_conexao(*base.conexao)
{
    ContextoGeracao ctx = base;
    ctx.visao = this;
    ctx.perguntaArquivosAnteriores = true; // someone is there to answer
    if (!ctx.cancelamento) {
        m_cancelamentoProprio = std::make_unique<Cancelamento>();
        ctx.cancelamento = m_cancelamentoProprio.get();
    }
    m_cancelamento = ctx.cancelamento;
    m_ambiente = ctx.ambiente;
    m_gerador = std::make_unique<Gerador>(ctx);

    setObjectName(QStringLiteral("FrmGerador"));
    auto *v = new QVBoxLayout(this);

    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("PnTitulo"));
    m_titulo->setStyleSheet(QStringLiteral("background: #23475f; color: white; font: bold 12pt 'Tahoma'; padding: 6px;"));
    v->addWidget(m_titulo);

    // Reference and entity on one line, the folder on its own below: the
    // entity's name keeps its room whatever the folder's length, and both fit
    // a 1024-pixel screen.
    auto *escolhas = new QGridLayout;
    auto *rotuloRef = new QLabel(QStringLiteral("Referência"), this);
    escolhas->addWidget(rotuloRef, 0, 0);
    m_referencias = new QComboBox(this);
    m_referencias->setObjectName(QStringLiteral("CbRef"));
    for (const char16_t *r : kReferencias)
        m_referencias->addItem(QString::fromUtf16(r));
    // No reference is chosen at start: the person must pick one.
    m_referencias->setCurrentIndex(-1);
    m_referencias->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rotuloRef->setBuddy(m_referencias);
    escolhas->addWidget(m_referencias, 1, 0);

    auto *rotuloEnt = new QLabel(QStringLiteral("Entidade"), this);
    escolhas->addWidget(rotuloEnt, 0, 1);
    m_entidades = new QComboBox(this);
    m_entidades->setObjectName(QStringLiteral("CbEnt"));
    m_entidades->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_entidades->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps room for 24 characters even before FormShow fills the list.
    m_entidades->setMinimumContentsLength(24);
    rotuloEnt->setBuddy(m_entidades);
    escolhas->addWidget(m_entidades, 1, 1);
    // Only the entity column stretches; the reference keeps the width of its longest item.
    escolhas->setColumnStretch(1, 1);

    auto *rotuloPasta = new QLabel(QStringLiteral("Caminho onde os Arquivos serão Gerados"), this);
    escolhas->addWidget(rotuloPasta, 2, 0, 1, 2);
    auto *pasta = new QHBoxLayout;
    m_pasta = new QLineEdit(this);
    m_pasta->setObjectName(QStringLiteral("EdtLocal"));
    rotuloPasta->setBuddy(m_pasta);
    pasta->addWidget(m_pasta, 1);
    m_escolhePasta = new QToolButton(this);
    m_escolhePasta->setObjectName(QStringLiteral("sb"));
    m_escolhePasta->setText(QStringLiteral("..."));
    m_escolhePasta->setAccessibleName(QStringLiteral("Escolher a pasta"));
    m_escolhePasta->setToolTip(QStringLiteral("Escolher a pasta"));
    pasta->addWidget(m_escolhePasta);
    escolhas->addLayout(pasta, 3, 0, 1, 2);
    v->addLayout(escolhas);
#ifdef Q_OS_WIN
    // The file system ignores case there, so the folder is typed in upper case.
    connect(m_pasta, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText moves the cursor to the end, so its position is saved and restored; upper-casing
        // keeps the length.
        const int pos = m_pasta->cursorPosition();
        m_pasta->setText(t.toUpper());
        m_pasta->setCursorPosition(pos);
    });
#endif

    m_arquivos = new QTreeWidget(this);
    m_arquivos->setObjectName(QStringLiteral("lstArqs"));
    m_arquivos->setRootIsDecorated(false);
    m_arquivos->setUniformRowHeights(true);
    m_arquivos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Status"), QStringLiteral("Tipo de Arquivo"),
                              QStringLiteral("Registros"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    // Fitted once to the viewport's first width; the filter installed below repeats it on every
    // resize.
    ajustaColunas();
    m_arquivos->viewport()->installEventFilter(this); // the columns follow the list's width
    m_arquivos->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"));
    v->addWidget(m_arquivos, 1);
    v->addWidget(montaLegenda());

    v->addWidget(new QLabel(QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), this));
    m_progressoGeral = new QProgressBar(this);
    m_progressoGeral->setObjectName(QStringLiteral("p3"));
    m_progressoGeral->setStyleSheet(textoBarra());
    m_progressoGeral->setValue(0);
    v->addWidget(m_progressoGeral);
    m_resumo = new QLabel(this);
    m_resumo->setObjectName(QStringLiteral("LblResumo"));
    m_resumo->setAccessibleName(QStringLiteral("Resultado da geração"));
    v->addWidget(m_resumo);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_gerar = new QPushButton(QStringLiteral("&Gerar Arquivos"), this);
    m_gerar->setObjectName(QStringLiteral("RzBitBtn1"));
    m_cancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    m_cancelar->setObjectName(QStringLiteral("RzBitBtn2"));
    // The pre-flight of the folder the last run wrote, shown as a report.
    m_conferir = new QPushButton(QStringLiteral("Con&ferir Remessa"), this);
    m_conferir->setObjectName(QStringLiteral("BtnConferir"));
    m_conferir->setAccessibleName(QStringLiteral("Conferir Remessa"));
    m_conferir->setEnabled(false);
    // Checks the folder and reference of the last run's parameters, not what the fields show now.
    connect(m_conferir, &QPushButton::clicked, this, [this] {
        protegido([this] {
            const ParametrosGeracao &p = m_gerador->parametros();
            mostraRelatorio(conferencia::relatorioConferencia(conferencia::conferePasta(p.pasta, p.referencia)), this);
        }, this);
    });
    botoes->addWidget(m_conferir);
    botoes->addWidget(m_gerar);
    botoes->addWidget(m_cancelar);
    m_arquivos->setAccessibleName(QStringLiteral("Arquivos"));
    m_progressoGeral->setAccessibleName(QStringLiteral("Progresso Geral"));
    v->addLayout(botoes);

    m_aguarde = new QFrame(this);
    m_aguarde->setObjectName(QStringLiteral("frmAguardeVista"));
    m_aguarde->setAccessibleName(QStringLiteral("Aguarde"));
    m_aguarde->setFrameShape(QFrame::Box);
    m_aguarde->setStyleSheet(QStringLiteral("QFrame#frmAguardeVista { background: #f4f6f8; border: 1px solid #7a8a99; }"));
    auto *va = new QVBoxLayout(m_aguarde);
    m_aguardeTexto = new QLabel(m_aguarde);
    m_aguardeTexto->setObjectName(QStringLiteral("lblCaption"));
    m_aguardeTexto->setAlignment(Qt::AlignCenter);
    m_aguardeTexto->setStyleSheet(QStringLiteral("font: bold 11pt 'Tahoma';"));
    va->addWidget(m_aguardeTexto);
    m_aguardeProgresso = new QProgressBar(m_aguarde);
    m_aguardeProgresso->setObjectName(QStringLiteral("PROGRESS"));
    m_aguardeProgresso->setAccessibleName(QStringLiteral("Progresso"));
    va->addWidget(m_aguardeProgresso);
    m_aguarde->hide();

    // Every entry point runs inside the guard that hands errors to the handler.
    connect(m_escolhePasta, &QToolButton::clicked, this, [this] { protegido([this] { sbClick(); }, this); });
    // Connected before atualizaConferir: Qt calls the slots of one signal in connection order, so
    // the check runs after the run has returned.
    connect(m_gerar, &QPushButton::clicked, this, &TFrmGerador::RzBitBtn1Click);
    // After the run (the slot above returns when it ends): offered once a folder was written.
    connect(m_gerar, &QPushButton::clicked, this, &TFrmGerador::atualizaConferir);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { protegido([this] { RzBitBtn2Click(); }, this); });

    // The default dialog opens at the typed folder; cancelling returns an empty string, which
    // sbClick ignores.
    escolheDiretorio = [this](QWidget *pai) {
        DialogoPasta dlg(QStringLiteral("Selecione onde o Arquivo será Gerado"), m_pasta->text(), pai);
        return dlg.exec() == QDialog::Accepted ? dlg.pastaEscolhida() : QString();
    };
}

TFrmGerador::~TFrmGerador() = default;

QWidget *TFrmGerador::montaLegenda()
{
    // Two by two: in one line the legend alone would be wider than a 1024-pixel screen allows.
    auto *legenda = new QWidget(this);
    auto *h = new QGridLayout(legenda);
    h->setContentsMargins(0, 0, 0, 0);
    h->setHorizontalSpacing(6);
    int n = 0;
    // The figure numbers match FiguraStatus (success, indicative, impeditive, no records).
    const struct { int figura; const char16_t *texto; } itens[] = {
        {1, u"Arquivo Gerado com Sucesso"},
        {0, u"Arquivo Criado com Erros Indicativos"},
        {4, u"Arquivo Criado com Erros Impeditivos"},
        {2, u"Arquivo sem Registros"},
    };
    for (const auto &i : itens) {
        auto *img = new QLabel(legenda);
        img->setPixmap(DMImg::figuraStatus(i.figura).pixmap(16, 16));
        const int linha = n / 2, coluna = (n % 2) * 2;
        h->addWidget(img, linha, coluna);
        h->addWidget(new QLabel(QString::fromUtf16(i.texto), legenda), linha, coluna + 1);
        ++n;
    }
    // The stretch after the fourth column keeps the pairs packed to the left.
    h->setColumnStretch(4, 1);
    return legenda;
}

void TFrmGerador::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only on the first show: showing the window again neither reloads the entities nor overwrites
    // a typed folder.
    if (!m_mostrada) {
        m_mostrada = true;
        protegido([this] { FormShow(); }, this);
    }
}

void TFrmGerador::FormShow()
{
    setWindowTitle(QStringLiteral("VED-EV (") + VersaoExe() + QLatin1Char(')'));
    db::RecordSet cliente = m_conexao.query(instrucoes::titulo());
    // An empty result leaves MEXER and EMPRESA empty: the title shows "()" and no entity matches
    // by number.
    cliente.first();
    const QString mexer = cliente.isEmpty() ? QString() : cliente.text(u"MEXER");
    const QString empresaCliente = cliente.isEmpty() ? QString() : cliente.text(u"EMPRESA");
    m_titulo->setText(QStringLiteral("   GERADOR XML (LAYOUT SICAP ") + mexer + QLatin1Char(')'));

    m_entidades->clear();
    int escolhida = -1;
    for (const Gerador::ItemEntidade &e : Gerador::listaEntidades(m_conexao)) {
        // The first entity whose number equals the client's EMPRESA is chosen. Without one, the
        // first item is chosen, or none when the list is empty.
        if (escolhida < 0 && QString::number(e.empresa) == empresaCliente.trimmed())
            escolhida = m_entidades->count();
        m_entidades->addItem(e.texto);
    }
    m_entidades->setCurrentIndex(escolhida >= 0 ? escolhida : (m_entidades->count() ? 0 : -1));

    const ParametrosPCETO p = lePCETO(CaminhoPadrao(QStringLiteral("D"), m_ambiente));
    m_pasta->setText(p.caminho);
    static const QRegularExpression digito(QStringLiteral("\\d"));
    // The saved unit is taken as a list position, not an entity number, and it overrides the match
    // above. For example " 2" selects the third item. A value with a digit that does not parse,
    // such as "2a", or a position past the list keeps the earlier choice.
    if (p.unidade.contains(digito)) {
        bool ok = false;
        const int pos = p.unidade.trimmed().toInt(&ok);
        if (ok && pos >= 0 && pos < m_entidades->count())
            m_entidades->setCurrentIndex(pos);
    }
}

void TFrmGerador::sbClick()
{
    const QString pasta = escolheDiretorio ? escolheDiretorio(this) : QString();
    if (!pasta.isEmpty()) {
        QString p = pasta;
        // Example: "C:/SAIDA" gets QDir::separator() appended, so the folder always ends in a
        // separator. A path that already ends in '/' or '\' is kept as it is.
        if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
            p += QDir::separator();
        m_pasta->setText(p);
    }
}

void TFrmGerador::RzBitBtn1Click()
{
    // processaEventos runs the event loop during a run, so a second click on Gerar could re-enter
    // this slot; the flag refuses it.
    if (m_executando)
        return;
    m_executando = true;
    // Not while a run writes the folder: the check would read half-written files.
    m_conferir->setEnabled(false);
    // Runs on every way out of this slot. A close requested during the run is posted with
    // singleShot(0), so it happens after this slot and atualizaConferir have returned, not while
    // the run is still on the stack.
    struct Fim {
        TFrmGerador *f;
        ~Fim()
        {
            f->m_executando = false;
            f->atualizaConferir();
            if (f->m_fecharAoTerminar)
                QTimer::singleShot(0, f, [f = f] { f->fechaJanela(); });
        }
    } fim{this};
    // Set just before executa: a request that fails to build never shows the failure summary.
    bool iniciou = false;
    protegido([&] {
        Gerador::Pedido pedido;
        pedido.referencia = Referencia::doTexto(m_referencias->currentText());
        // The entity item starts with its number in five digits.
        const QString numero = m_entidades->currentText().left(5).trimmed();
        bool ok = false;
        pedido.entidade = numero.toLongLong(&ok);
        // An unreadable number is raised only when a reference was recognised. Otherwise the
        // request goes on with entidade 0, the value toLongLong returns on failure.
        if (!ok && pedido.referencia)
            throw ConversionError(u"'"_s + numero + u"' não é um número de entidade válido"_s);
        pedido.posicaoEntidade = m_entidades->currentIndex();
        pedido.pasta = m_pasta->text();
        // Cleared only once the request is built: a conversion error leaves the previous summary
        // in place.
        m_resumo->clear();
        iniciou = true;
        mostraResumo(m_gerador->executa(pedido));
    }, this);
    // When executa ends by throwing, protegido catches it and the summary inside is skipped, so a
    // Falha result is shown here.
    if (iniciou && m_gerador->resultado() == Gerador::Resultado::Falha)
        mostraResumo(Gerador::Resultado::Falha);
}

void TFrmGerador::mostraResumo(Gerador::Resultado r)
{
    QString texto;
    switch (r) {
    case Gerador::Resultado::Sucesso: texto = u"Arquivos gerados com sucesso!"_s; break;
    case Gerador::Resultado::ErrosIndicativos: texto = u"Arquivos gerados com erros Indicativos!"_s; break;
    case Gerador::Resultado::ErrosImpeditivos: texto = u"Arquivos gerados com erros Impeditivos!"_s; break;
    case Gerador::Resultado::Cancelado: texto = u"Geração cancelada"_s; break;
    case Gerador::Resultado::InterrompidoVerificacao:
        texto = u"Geração interrompida por uma verificação: corrija o que ela apontou e gere novamente."_s;
        break;
    case Gerador::Resultado::Falha: texto = u"Geração interrompida por um erro: os arquivos não estão completos."_s; break;
    case Gerador::Resultado::DiarioNaoTravado:
        texto = u"Arquivos gerados, mas o diário do período NÃO foi travado: trave-o antes de enviar a remessa."_s;
        break;
    case Gerador::Resultado::InterrompidoValidacao:
    // Leave the summary label empty.
    case Gerador::Resultado::Nenhum: break;
    }
    m_resumo->setText(texto);
}

void TFrmGerador::fechaJanela()
{
    // Inside the main window the frame closes, and with it this window.
    if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
        s->close();
    else
        close();
}

void TFrmGerador::keyPressEvent(QKeyEvent *e)
{
    // Escape closes only when no run is going and the choices are enabled; any other key, or
    // Escape during a run, goes to the base handler.
    if (e->key() == Qt::Key_Escape && !m_executando && m_gerar->isEnabled()) {
        protegido([this] { fechaJanela(); }, this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmGerador::ajustaColunas()
{
    // The court's widths, widened where the font in use needs more: no text is cut.
    const QFontMetrics fm(m_arquivos->font());
    // The widest text each column must show, its header included.
    const QStringList amostras[] = {
        {u"Arquivo"_s, u"ReceitaDespesaExtraOrcamentaria.xml"_s},
        {u"Status"_s, u"Arquivo Gerado com Sucesso"_s, u"Arquivo com Erros Indicativos"_s,
         u"Arquivo com Erros Impeditivos"_s, u"Arquivo sem Registros"_s, u"Arquivo não Gravado"_s,
         u"Arquivo Cancelado"_s},
        {u"Tipo de Arquivo"_s, u"Relacional"_s, u"Orçamento"_s, u"06º Bimestre"_s, u"08ª Remessa"_s},
        {u"Registros"_s, u"9999999"_s},
        {u"Data"_s, u"00/00/0000"_s},
        {u"Tamanho"_s, u"99.999,999 Kb"_s},
    };
    const int larguras[] = {300, 180, 90, 70, 90, 96};
    // Falls back to 16 pixels when the list reports no icon width.
    const int icone = m_arquivos->iconSize().width() > 0 ? m_arquivos->iconSize().width() : 16;
    int w[6], precisa[6], total = 0;
    for (int i = 0; i < 6; ++i) {
        precisa[i] = 0;
        for (const QString &t : amostras[i])
            precisa[i] = qMax(precisa[i], fm.horizontalAdvance(t) + 2 * fm.averageCharWidth() + (i == 0 ? icone + 8 : 0));
        w[i] = qMax(larguras[i], precisa[i]);
        total += w[i];
    }
    // Where the widened columns would push the last ones off the list, the
    // room a column has beyond its widest text is given back, "Arquivo" first.
    const int disponivel = m_arquivos->viewport()->width();
    // Example: the base widths add up to 826. On a 800-pixel viewport the excess is 26. If
    // "Arquivo" needs 280 it gives back 20, and "Status" gives back the remaining 6 if it has
    // room. No column goes below its needed width, so any excess left after all six stays.
    int excesso = total - disponivel;
    for (int i = 0; i < 6 && excesso > 0; ++i) {
        const int tira = qMin(w[i] - precisa[i], excesso);
        w[i] -= tira;
        excesso -= tira;
    }
    for (int i = 0; i < 6; ++i)
        m_arquivos->setColumnWidth(i, w[i]);
}

bool TFrmGerador::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_arquivos->viewport() && e->type() == QEvent::Resize)
        ajustaColunas();
    // The base result is returned, so the resize is still handled normally.
    return QWidget::eventFilter(o, e);
}

void TFrmGerador::RzBitBtn2Click()
{
    // Gerar is enabled only when no run holds the choices, and then this button closes the window.
    if (m_gerar->isEnabled()) {
        fechaJanela();
        return;
    }
    // Sets the flag the run receives and gives the choices back at once. m_executando stays true
    // until the run unwinds, so Conferir stays off and a new click on Gerar is refused until then.
    m_cancelamento->ativa();
    habilitaEscolhas(true);
}

void TFrmGerador::closeEvent(QCloseEvent *e)
{
    // A running generation is cancelled first; the window closes when it returns.
    if (m_executando) {
        // Ignoring keeps the window open. The guard in RzBitBtn1Click posts fechaJanela once the
        // run returns, and that close finds m_executando false and is accepted.
        m_cancelamento->ativa();
        m_fecharAoTerminar = true;
        e->ignore();
        return;
    }
    e->accept();
}

void TFrmGerador::atualizaConferir()
{
    // Off before any run (no folder in the parameters yet), during a run, and when the last run's
    // folder no longer exists.
    m_conferir->setEnabled(!m_executando && !m_gerador->parametros().pasta.isEmpty()
                           && QFileInfo(m_gerador->parametros().pasta).isDir());
}

void TFrmGerador::habilitaEscolhas(bool h)
{
    // "Cancelar" gives the choices back before the run has unwound: the check waits for its end.
    if (!h || m_executando)
        m_conferir->setEnabled(false);
    else
        atualizaConferir();
    // Cancelar is not in the list: it stays usable while the choices are off, and it is how a run
    // is stopped.
    for (QWidget *w : {static_cast<QWidget *>(m_referencias), static_cast<QWidget *>(m_entidades),
                       static_cast<QWidget *>(m_pasta), static_cast<QWidget *>(m_escolhePasta),
                       static_cast<QWidget *>(m_gerar)})
        w->setEnabled(h);
}

void TFrmGerador::focaReferencia() { m_referencias->setFocus(); }
void TFrmGerador::focaPasta() { m_pasta->setFocus(); }
void TFrmGerador::escolhePasta() { sbClick(); }

void TFrmGerador::limpaLista()
{
    // clear deletes the items and the bars set on them, so the row pointers are nulled before any
    // later call uses them.
    m_arquivos->clear();
    m_ilst = nullptr;
    m_pb = nullptr;
}

void TFrmGerador::adicionaLinha(const QString &arquivo, const QString &tipoArquivo)
{
    // Becomes the current row; later bar and fill calls act on it until the next adicionaLinha or
    // limpaLista.
    m_ilst = new QTreeWidgetItem(m_arquivos, {arquivo, QString(), tipoArquivo});
    m_pb = new QProgressBar;
    m_pb->setStyleSheet(textoBarra());
    // A 0..0 range would show the busy look, so the bar starts at 0 of 1 and stays hidden until
    // mostraBarraLinha.
    m_pb->setMaximum(1);
    m_pb->setValue(0);
    m_pb->setTextVisible(true);
    m_arquivos->setItemWidget(m_ilst, 1, m_pb);
    m_pb->hide();
    m_arquivos->scrollToItem(m_ilst);
    // The run holds the stack, so events are processed here for the new row to paint and scroll
    // into view.
    QCoreApplication::processEvents();
    m_arquivos->setFocus();
}

void TFrmGerador::mostraBarraLinha(int total)
{
    if (!m_pb)
        return;
    // A total of 0 would turn the bar busy; it is clamped to 1, so an empty file shows 0% instead.
    m_pb->setMaximum(qMax(total, 1));
    m_pb->setValue(0);
    m_pb->show();
}

// Rows that come as they are fetched: a busy bar (no maximum) until the row is filled.
void TFrmGerador::mostraBarraLinhaOcupada()
{
    if (!m_pb)
        return;
    // A 0..0 range makes Qt draw the bar as busy. mostraBarraLinha sets a real range again.
    m_pb->setRange(0, 0);
    m_pb->show();
}

void TFrmGerador::avancaBarraLinha()
{
    // Clamped: extra steps past the total stay at the maximum. A busy bar (maximum 0) stays at 0.
    if (m_pb)
        m_pb->setValue(qMin(m_pb->value() + 1, m_pb->maximum()));
}

void TFrmGerador::preencheLinha(const QString &status, FiguraStatus figura, int registros,
                                const QString &data, const QString &tamanho)
{
    if (!m_ilst)
        return;
    // Nulling m_pb marks the row as filled; encerraLinha relies on this to leave a filled row
    // alone.
    if (m_pb) {
        m_pb->hide();
        m_arquivos->removeItemWidget(m_ilst, 1);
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

void TFrmGerador::encerraLinha(const QString &status)
{
    // m_pb is non-null only while the row has no status yet, because preencheLinha and this method
    // both null it.
    if (!m_ilst || !m_pb)
        return; // no row, or its status is already there
    m_pb->hide();
    m_arquivos->removeItemWidget(m_ilst, 1);
    m_pb = nullptr;
    m_ilst->setText(1, status);
    m_ilst->setIcon(0, DMImg::figuraStatus(3));
}

void TFrmGerador::defineTotalGeral(int total)
{
    // Same clamp as the row bar: a total of 0 would turn the overall bar busy.
    m_progressoGeral->setMaximum(qMax(total, 1));
    m_progressoGeral->setValue(0);
}

void TFrmGerador::avancaGeral() { m_progressoGeral->setValue(qMin(m_progressoGeral->value() + 1, m_progressoGeral->maximum())); }

void TFrmGerador::processaEventos()
{
    // The run calls this for every row: events every few milliseconds keep
    // the window alive and "Cancelar" at hand, without a system call per row.
    if (m_ultimosEventos.isValid() && m_ultimosEventos.elapsed() < 10)
        return;
    QCoreApplication::processEvents();
    m_ultimosEventos.start();
}

// A statement keeps the database busy: the row's bar turns busy (the
// overall bar while no file has a row yet, as during the checks), so that
// something moves while nothing else can; it is put back as it was after.
void TFrmGerador::instrucaoEmAndamento()
{
    // The overall bar takes the busy look while no row exists, for example during the checks
    // before the first file.
    QProgressBar *barra = m_pb ? m_pb : m_progressoGeral;
    // The saved state holds one bar. Calls pair one-to-one with instrucaoTerminada: a second call
    // before it would save the busy range as the one to restore.
    m_barraAntes = {barra, barra->isVisible(), barra->minimum(), barra->maximum(), barra->value()};
    barra->setRange(0, 0);
    barra->show();
    QCoreApplication::processEvents();
}

void TFrmGerador::instrucaoTerminada()
{
    // The saved state is taken and cleared, so a repeated instrucaoTerminada finds no bar and does
    // nothing.
    const BarraAntes antes = std::exchange(m_barraAntes, {});
    // A row's bar goes with its row (the list may have been cleared).
    if (!antes.barra || (antes.barra != m_pb && antes.barra != m_progressoGeral))
        return;
    antes.barra->setRange(antes.minimo, antes.maximo);
    antes.barra->setValue(antes.valor);
    antes.barra->setVisible(antes.visivel);
}

void TFrmGerador::mostraEspera(const QString &texto)
{
    // "Cancelar" stays usable: the wait window does not block the generator window.
    m_espera = std::make_unique<AguardeEscopo>(this, texto);
    QCoreApplication::processEvents();
}

void TFrmGerador::ocultaEspera() { m_espera.reset(); }

void TFrmGerador::mostraAguarde(const QString &texto, int maximo)
{
    // The callers split lines with "\r"; QLabel breaks only on "\n". The accessible name follows
    // the visible text.
    m_aguardeTexto->setText(QString(texto).replace(u'\r', u'\n'));
    m_aguardeTexto->setAccessibleName(m_aguardeTexto->text());
    m_aguardeProgresso->setVisible(maximo > 0);
    if (maximo > 0) {
        m_aguardeProgresso->setRange(0, maximo);
        m_aguardeProgresso->setValue(0);
    }
    m_aguarde->adjustSize();
    // At least 360 pixels wide, then centred in this window. Example: on an 800-pixel-wide window
    // a 360-pixel frame goes to x = 220.
    m_aguarde->resize(qMax(360, m_aguarde->width()), m_aguarde->height());
    m_aguarde->move((width() - m_aguarde->width()) / 2, (height() - m_aguarde->height()) / 2);
    m_aguarde->show();
    m_aguarde->raise();
    // Painted now rather than on the next event pass, which may not come while a generator is
    // working.
    m_aguarde->repaint();
}

void TFrmGerador::avancaAguarde(int passos)
{
    // Steps count only when mostraAguarde gave a maximum, which made the bar visible; the value is
    // clamped to that maximum.
    if (m_aguardeProgresso->isVisible()) {
        m_aguardeProgresso->setValue(qMin(m_aguardeProgresso->maximum(), m_aguardeProgresso->value() + passos));
        m_aguarde->repaint();
    }
}

void TFrmGerador::fechaAguarde() { m_aguarde->hide(); }

// Each report is built from its record set and shown with this window as parent.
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
