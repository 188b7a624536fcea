#pragma once
// A text that scrolls from right to left inside its pane, a pixel at a time,
// at a pace the eye can follow.
#include <QLabel>
#include <QTimer>

namespace vedev {

class Letreiro : public QLabel {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 50; // the suite's scroll delay
    static constexpr int kPixelsPorPasso = 1;

    explicit Letreiro(const QString &texto, QWidget *parent = nullptr);

    // One step of the scroll (the timer's), and how far the text has moved in all.
    void passo();
    int deslocamento() const { return m_deslocamento; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer m_timer;
    int m_deslocamento = 0;
};

} // namespace vedev
