#pragma once
// The main window: header with "Sair", navigation bar, MDI area and the
// status bar with version, fiscal year and client name.
#include "db/AberturaConexao.h"
#include "db/Connection.h"

#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QToolButton;
class QStackedWidget;

namespace vedev {

class TDM;

class TFrmPrincipalVEDEV2014 : public QMainWindow {
    Q_OBJECT
public:
    struct Opcoes {
        bool debug = false;
        // Builds the connection parameters just before connecting (the
        // configuration's before-connect step); may raise.
        std::function<db::ConnectionParams()> antesDeConectar;
        // Ends the program with the given exit code.
        std::function<void(int)> encerra;
        // Seconds the attach may take before the wait window offers a way out.
        int limiteConexao = AberturaConexao::kLimitePadrao;
        // The person left while the attach is still blocked: the attach's
        // thread cannot be stopped, so the program must end at once. Empty:
        // `encerra` with 4.
        std::function<void()> abandona;
    };

    TFrmPrincipalVEDEV2014(TDM &dm, Opcoes opcoes, QWidget *parent = nullptr);
    ~TFrmPrincipalVEDEV2014() override;

    // Plugs a window behind a navigation button; buttons without one stay disabled.
    void defineAcao(const QString &caption, std::function<void()> acao);
    QToolButton *botao(const QString &caption) const;
    QStringList captionsDosBotoes() const;

    // Opens a window as the maximised MDI child (closing the one open before).
    template <class W, class... A>
    void ABRE(QPointer<W> &referencia, A &&...args)
    {
        abreFilha([&]() -> QWidget * { auto *w = new W(std::forward<A>(args)...); referencia = w; return w; });
    }
    void abreFilha(const std::function<QWidget *()> &cria);

    QWidget *filhaAtiva() const; // the active visible MDI child, or null
    QMdiArea *mdi() const { return m_mdi; }

    QWidget *PLeft;
    QWidget *PCenter;
    QWidget *PRight;
    QLabel *VRS;
    QLabel *Exerc;
    QLabel *Scliente;
    QLabel *RzMarqueeStatus1;
    QToolButton *SpeedButton1;

    bool conectado() const { return m_conectado; }
    // An attach is still under way (or blocked).
    bool conectando() const;

public slots:
    void SpeedButton1Click(); // "Sair"

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void primeiraExibicao();
    // Waits for the attach, keeping the window alive; after the limit a wait
    // window names the database and offers "Sair". False when the person left.
    bool esperaConexao(const QString &banco);
    void montaCabecalho();
    void montaBarraDeNavegacao();
    void montaBarraDeStatus();
    void atualizaPCenter();

    TDM &m_dm;
    Opcoes m_opcoes;
    QMdiArea *m_mdi;
    QStackedWidget *m_centro;
    QMap<QString, QToolButton *> m_botoes;
    QStringList m_ordem;
    bool m_mostrada = false;
    bool m_conectado = false;
    bool m_fecharPendente = false;
    std::unique_ptr<AberturaConexao> m_abertura;
};

// "TOLM 8.0 - MÓDULO VED-EV - Atualizado dia <date> <time> - Versão: <v>" for the
// given executable, the time left out at exactly midnight.
QString captionPrincipal(const QString &executavel, const QString &versao);

} // namespace vedev
