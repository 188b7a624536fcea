#pragma once
// Presenter of the message facade for the window program: a modal QMessageBox.
#include "base/Mensagem.h"

class QMessageBox;
class QWidget;

namespace vedev {

class MensageiroJanela : public Mensageiro {
public:
    // Boxes are centred on `pai`, or on the active window when null.
    explicit MensageiroJanela(QWidget *pai = nullptr) : m_pai(pai) {}
    Botao mostra(const Mensagem &m) override;

    // Builds the box without showing it (caption, icon, plain text with
    // "\r" as line breaks, buttons, default button).
    static QMessageBox *criaCaixa(const Mensagem &m, QWidget *pai);
    // The facade's answer for the button the box returned.
    static Botao resposta(int botaoPadrao);

private:
    QWidget *m_pai;
};

} // namespace vedev
