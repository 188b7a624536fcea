#include "app/gui/Programa.h"

#include "app/core/LinhaDeComando.h"
#include "base/Configuracao.h"
#include "base/PastasPrograma.h"
#include "db/Conexao.h"
#include "base/Mensagem.h"
#include "app/core/TDM.h"
#include "app/gui/AcoesParametros.h"
#include "app/gui/FrmPrincipal.h"
#include "base/gui/MensageiroJanela.h"
#include "base/gui/PreparaInterface.h"
#include "report/gui/PreviewRelatorio.h"
#include "app/core/AmbienteErrosPrograma.h"
#include "errors/core/AppException.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "base/Cancelamento.h"
#include "base/Errors.h"
#include "db/StatementLog.h"
#include "generator/run/Gerador.h"
#include "generator/gui/FrmGerador.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Debug mode keeps every statement the program sends, for support; the log
// starts over at each program start.
void registraInstrucoes(db::Connection &conexao)
{
    const QString pasta = QDir::tempPath() + u"/TO"_s;
    QDir().mkpath(pasta);
    try {
        conexao.setStatementObserver(db::statementLogObserver(pasta + u"/REGISTRO_SQL.TXT"_s));
    } catch (const FileError &e) {
        mostraMensagem(e.message(), u"Atenção"_s, Icone::Aviso); // the program works without it
    }
}

void encerraDepois(int codigo)
{
    // Queued: the first showing happens before the event loop runs.
    QTimer::singleShot(0, qApp, [codigo] { QCoreApplication::exit(codigo); });
}

} // namespace

int executaPrograma(QApplication &app)
{
    preparaInterface(app);
    MensageiroJanela janelas;
    MensageiroEscopo mensagens(&janelas);

    // VEDEV_TOLM_INI names the suite's TOLM.INI when it does not stand beside
    // the program (the demo installation, a test installation).
    Ambiente ambiente = Ambiente::doSistema();
    ambiente.arquivoIni = qEnvironmentVariable("VEDEV_TOLM_INI");
    defineAmbientePadrao(ambiente);
    defineInstaladorTratador([] { instalaTratadorExcecoes(); });

    TDM dm;
    if (modoDebug(app.arguments()))
        registraInstrucoes(dm.Conexao);
    Cancelamento cancelamento; // run-wide: outlives each generator window

    defineAmbienteErros(ambienteErrosDoPrograma(dm, [] { return ConexaoBeforeConnect(); }));

    bool bibliotecaAusente = false;
    TFrmPrincipalVEDEV2014::Opcoes opcoes;
    opcoes.debug = modoDebug(app.arguments());
    opcoes.antesDeConectar = [&bibliotecaAusente] {
        return ConexaoBeforeConnect(ambientePadrao(), &bibliotecaAusente);
    };
    opcoes.encerra = encerraDepois;
    // The attach's thread is blocked inside the engine: no orderly exit can wait for it.
    opcoes.abandona = [] {
        std::fflush(nullptr);
        std::_Exit(4);
    };
    TFrmPrincipalVEDEV2014 principal(dm, opcoes);

    ContextoGeracao base;
    base.ambiente = ambientePadrao();
    base.pastaPrograma = pastasDoPrograma().log; // LOG_TCEAL.XML: see PastasPrograma.h
    QDir().mkpath(base.pastaPrograma);
    base.depuracao = opcoes.debug;
    base.cancelamento = &cancelamento;
    base.trataErroAtualizacao = [](const QString &m) { TrataErroAtualizacao(m); };
    base.conexao = &dm.Conexao;
    base.cdsLog = &dm.CdsLog;

    QPointer<TFrmGerador> frmGerador;
    principal.defineAcao(QStringLiteral("Gerador XML"), [&] { principal.ABRE(frmGerador, base); });
    principal.defineAcao(QStringLiteral("Log de Erros"), [&] {
        imprimeLogSalvo(&principal, base.pastaPrograma, dm.CdsLog);
    });
    params::ContextoParametros parametros = contextoDoPrograma(dm.Conexao);
    ligaJanelasDeParametros(principal, parametros, [&frmGerador] { return frmGerador && frmGerador->executando(); });

    principal.showMaximized();
    if (bibliotecaAusente && principal.conectado())
        encerraDepois(1); // the missing-library message already said the program ends
    return app.exec();
}

} // namespace vedev
