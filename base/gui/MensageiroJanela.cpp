/*
 * Turns a facade Mensagem into a modal QMessageBox and the pressed button back into a Botao.
 * criaCaixa builds the box, and mostra runs it, maps the result through resposta and then frees
 * the box.
 */
#include "base/gui/MensageiroJanela.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace vedev {

namespace {

QMessageBox::Icon iconeQt(Icone i)
{
    switch (i) {
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Aviso: return QMessageBox::Warning;
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton botaoQt(Botao b)
{
    switch (b) {
    case Ok: return QMessageBox::Ok;
    case Sim: return QMessageBox::Yes;
    case Nao: return QMessageBox::No;
    case Cancelar: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

} // namespace

QMessageBox *MensageiroJanela::criaCaixa(const Mensagem &m, QWidget *pai)
{
    auto *caixa = new QMessageBox(pai);
    caixa->setWindowTitle(m.titulo);
    caixa->setIcon(iconeQt(m.icone));
    // Plain text: messages hold "<" and ">" that are not markup.
    caixa->setTextFormat(Qt::PlainText);
    caixa->setText(quebrasDeLinha(m.texto));
    QMessageBox::StandardButtons botoes;
    // Each flag set in m.botoes adds its Qt button; when none is set the box gets Ok alone, so it
    // always has a button.
    for (Botao b : {Sim, Nao, Ok, Cancelar}) {
        if (m.botoes & b)
            botoes |= botaoQt(b);
    }
    if (!botoes)
        botoes = QMessageBox::Ok;
    caixa->setStandardButtons(botoes);
    // The default is applied only when it is one of the buttons shown.
    if (m.botoes & m.padrao)
        caixa->setDefaultButton(botaoQt(m.padrao));
    return caixa;
}

Botao MensageiroJanela::resposta(int botao)
{
    switch (botao) {
    case QMessageBox::Yes: return Sim;
    case QMessageBox::No: return Nao;
    case QMessageBox::Cancel: return Cancelar;
    // Any other code, such as Ok or a rejection, reads as Ok.
    default: return Ok;
    }
}

Botao MensageiroJanela::mostra(const Mensagem &m)
{
    QWidget *pai = m_pai ? m_pai : QApplication::activeWindow();
    // Held through QPointer so a box deleted while exec runs reads as null instead of dangling.
    QPointer<QMessageBox> caixa = criaCaixa(m, pai);
    const int botao = caixa->exec();
    Botao r = resposta(botao);
    // Closed by Escape or the title bar without an escape button: the default.
    if (caixa && !caixa->clickedButton())
        r = m.padrao;
    delete caixa;
    return r;
}

} // namespace vedev
