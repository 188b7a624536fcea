#pragma once
// The main window: header with "Sair", navigation bar, MDI area and the
// status bar with version, fiscal year and client name.
#include "db/Connection.h"

#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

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

public slots:
    void SpeedButton1Click(); // "Sair"

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void primeiraExibicao();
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
    QString m_marquee;
};

// "TOLM 8.0 - MÓDULO VED-EV - Atualizado dia <date> <time> - Versão: <v>" for the
// given executable, the time left out at exactly midnight.
QString captionPrincipal(const QString &executavel, const QString &versao);

} // namespace vedev
