/*
 * Turns findings into report lines and a pre-flight result into counts, a process exit code and
 * the full report. Each finding renders as "location: level: record/element: problem". The result
 * combines those lines with the checks it skipped and a one-line summary.
 */
#include "conferencia/core/Achado.h"

using namespace Qt::StringLiterals;

namespace vedev::conferencia {

QString Achado::texto() const
{
    // An empty file name means the finding concerns the folder itself, and a line of 0 adds no
    // ":line" suffix.
    QString onde = arquivo.isEmpty() ? u"(pasta)"_s : arquivo;
    if (linha > 0)
        onde += u':' + QString::number(linha);
    QString r = onde + (nivel == Nivel::Erro ? u": erro: "_s : u": aviso: "_s);
    // The separator after the record depends on whether an element follows: "registro 3, elemento
    // valor: …" or "registro 3: …".
    if (registro > 0)
        r += u"registro "_s + QString::number(registro) + (elemento.isEmpty() ? u": "_s : u", "_s);
    if (!elemento.isEmpty())
        r += u"elemento "_s + elemento + u": "_s;
    return r + problema;
}

int Resultado::erros() const
{
    int n = 0;
    for (const Achado &a : achados)
        n += a.nivel == Nivel::Erro;
    return n;
}

int Resultado::avisos() const
{
    // There are only two levels, so every finding that is not an error counts as a warning.
    return int(achados.size()) - erros();
}

int Resultado::codigoSaida() const
{
    // An unreadable folder takes priority over any findings, then errors over warnings.
    if (ilegivel)
        return 4;
    if (erros() > 0)
        return 2;
    return avisos() > 0 ? 1 : 0;
}

QStringList Resultado::linhas() const
{
    QStringList r;
    // An unreadable folder yields only its reason, with no summary line.
    if (ilegivel) {
        r << motivoIlegivel;
        return r;
    }
    for (const Achado &a : achados)
        r << a.texto();
    for (const QString &n : naoFeitas)
        r << u"não conferido: "_s + n;
    r << u"Conferência de "_s + pasta + (referencia.isEmpty() ? QString() : u" (referência "_s + referencia + u')')
            + u": "_s + QString::number(erros()) + u" erro(s), "_s + QString::number(avisos()) + u" aviso(s)."_s;
    return r;
}

} // namespace vedev::conferencia
