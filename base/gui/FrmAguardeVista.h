#pragma once
// The shared wait window: borderless, centred, partly transparent, with an
// optional progress mode (tag 99). At most one exists at a time.
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace vedev {

class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *owner = nullptr);
    ~TfrmAguardeVista() override;

    int tag = 0; // 99 selects progress mode
    QLabel *lblCaption;
    QLabel *Lmens1;
    QProgressBar *PROGRESS;

    // Progress mode: one step per processed item, then pending events run.
    void avanca();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    bool m_cursor = false;
};

// The program-wide reference; cleared when the window is freed.
extern QPointer<TfrmAguardeVista> frmAguardeVista;

// Creates, shows and frees the wait window around a piece of work (freed on every path).
class AguardeEscopo {
public:
    explicit AguardeEscopo(QWidget *owner, const QString &caption = QString(), int maximo = 0);
    ~AguardeEscopo();
    AguardeEscopo(const AguardeEscopo &) = delete;
    AguardeEscopo &operator=(const AguardeEscopo &) = delete;
    TfrmAguardeVista *janela() const { return m_janela; }
private:
    TfrmAguardeVista *m_janela;
};

} // namespace vedev
