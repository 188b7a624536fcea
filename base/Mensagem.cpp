/*
 * Routes every message to one presenter: the one the most recent MensageiroEscopo installed, else
 * a terminal presenter that lives as long as the program, so mostraMensagem works even before any
 * window exists.
 */
#include "base/Mensagem.h"

#include <cstdio>

namespace vedev {

namespace {
MensageiroTerminal g_terminal;
// Null while no scope is alive; scopes chain through m_anterior, so they must end in reverse order
// of creation.
Mensageiro *g_atual = nullptr;
} // namespace

Mensageiro *mensageiroAtual() { return g_atual ? g_atual : &g_terminal; }

Botao mostraMensagem(const Mensagem &m) { return mensageiroAtual()->mostra(m); }

Botao mostraMensagem(const QString &texto, const QString &titulo, Icone icone, int botoes, Botao padrao)
{
    return mostraMensagem(Mensagem{texto, titulo, icone, botoes, padrao});
}

MensageiroEscopo::MensageiroEscopo(Mensageiro *m) : m_anterior(g_atual) { g_atual = m; }
MensageiroEscopo::~MensageiroEscopo() { g_atual = m_anterior; }

QString quebrasDeLinha(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

Botao MensageiroTerminal::mostra(const Mensagem &m)
{
    const QByteArray linha = (m.titulo + QStringLiteral(": ") + quebrasDeLinha(m.texto) + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(linha.constData(), stderr);
    std::fflush(stderr);
    return m.padrao;
}

Botao MensageiroGravador::mostra(const Mensagem &m)
{
    mensagens.append(m);
    // Scripted answers are used once each, in order; later messages get their default.
    if (!respostas.isEmpty())
        return respostas.takeFirst();
    return m.padrao;
}

} // namespace vedev
