/*
 * Revenue-heading code routines that work on plain character positions. The level scan, the
 * ancestor masks and the analytic test each map a level to a character count. The name and kind
 * lookups scan cdsREC row by row for an exact 22-character match; cdsREC is the list that
 * garanteListaREC fills with instrucaoListaREC.
 */
#include "files/execution/RotinasReceita.h"

#include "db/Connection.h"
#include "format/Formata.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Characters beyond the end of a short code count as zeros.
QChar caractere(QStringView codigo, qsizetype i)
{
    return i < codigo.size() ? codigo[i] : u'0';
}

bool parZero(QStringView codigo, qsizetype inicio)
{
    return caractere(codigo, inicio) == u'0' && caractere(codigo, inicio + 1) == u'0';
}

QString doisDigitos(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Index of the first row of `rs` whose `campo` equals `texto`; -1 when none.
int linhaCom(const db::RecordSet &rs, int coluna, QStringView texto)
{
    if (!rs.isActive() || coluna < 0)
        return -1;
    const int n = rs.recordCount();
    for (int i = 0; i < n; ++i) {
        const db::Value &v = rs.at(i, coluna);
        // Text values are compared as stored; values of other kinds are compared through their
        // toString text.
        if (v.isText() ? std::get<QString>(v.variant()) == texto : v.toString() == texto)
            return i;
    }
    return -1;
}

} // namespace

QString NivelReceita(QStringView codigo)
{
    const QStringView c = codigo.left(22);
    // The two-digit groups start at characters 6, 9, 12, 15, 18 and 21 (1-based).
    for (int g = 5; g >= 0; --g) {
        // For 1112.50.01.00.00.00.00.00, the pairs at characters 21 down to 12 are zero and the
        // pair at character 9 is "01", giving level 6.
        if (!parZero(c, 5 + 3 * g))
            return doisDigitos(5 + g);
    }
    // When every pair is zero, the level is the position of the last nonzero character among the
    // first four: 1100 followed by zero groups gives "02".
    for (int i = 3; i >= 0; --i) {
        if (caractere(c, i) != u'0')
            return doisDigitos(i + 1);
    }
    return QString();
}

NivelCodigoReceita nivelCodigoReceita(int nivel)
{
    static const NivelCodigoReceita niveis[] = {
        {1, u"000.00.00.00.00.00.00.00"_s}, {2, u"00.00.00.00.00.00.00.00"_s}, {3, u"0.00.00.00.00.00.00.00"_s},
        {5, u"00.00.00.00.00.00.00"_s},     {8, u"00.00.00.00.00.00"_s},        {11, u"00.00.00.00.00"_s},
        {14, u"00.00.00.00"_s},             {17, u"00.00.00"_s},                {20, u"00.00"_s},
        {23, u"00"_s},
    };
    if (nivel < 1 || nivel > 10)
        return {};
    return niveis[nivel - 1];
}

QString ancestralReceita(QStringView codigo, int nivel)
{
    const NivelCodigoReceita n = nivelCodigoReceita(nivel);
    // Level 5 keeps "1112.50." and appends "00.00.00.00.00.00", giving 1112.50.00.00.00.00.00.00.
    // An unknown level gives an empty prefix and mask, so the result is an empty string.
    return codigo.left(n.prefixo).toString() + n.mascara;
}

int prefixoDeducao(QStringView nivel, int anterior)
{
    static const int prefixos[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16};
    // Only exactly two digits count, so "5", " 5" or "11" all keep the previous row's length.
    if (nivel.size() == 2 && nivel[0].isDigit() && nivel[1].isDigit()) {
        const int n = nivel.toInt();
        if (n >= 1 && n <= 10)
            return prefixos[n - 1];
    }
    return anterior;
}

bool TemReceitaAnalitica(const db::RecordSet &cdsVer, QStringView codigo, int nivel)
{
    static const int prefixos[] = {1, 2, 3, 4, 8, 11, 14, 17, 20, 23};
    if (nivel < 1 || nivel > 10 || !cdsVer.isActive())
        return false;
    const QStringView prefixo = codigo.left(prefixos[nivel - 1]);
    const int colCodre = cdsVer.fieldIndex(u"CODRE");
    const int colTipo = cdsVer.fieldIndex(u"TIPO");
    if (colCodre < 0 || colTipo < 0)
        return false;
    const int n = cdsVer.recordCount();
    for (int i = 0; i < n; ++i) {
        if (cdsVer.at(i, colTipo).toString() == u"A" && cdsVer.at(i, colCodre).toString().startsWith(prefixo))
            return true;
    }
    return false;
}

QString instrucaoListaREC()
{
    return u"SELECT  SUBSTRING(CODRE FROM 1 FOR 22) AS CODRE, NOMRE, TIPO\r\nFROM  RECTAB\r\nORDER BY RECTAB.CODRE"_s;
}

void garanteListaREC(db::Connection &conexao, db::RecordSet &cdsREC)
{
    // An open list with no rows is closed and queried again on each call.
    if (cdsREC.isActive() && !cdsREC.isEmpty())
        return;
    cdsREC.close();
    conexao.query(instrucaoListaREC(), cdsREC);
}

QString NomeReceita(const db::RecordSet &cdsREC, QStringView codigo)
{
    // A code shorter than 22 characters is looked up whole, and matches only a row whose CODRE is
    // exactly that text.
    const int linha = linhaCom(cdsREC, cdsREC.fieldIndex(u"CODRE"), codigo.left(22));
    if (linha < 0)
        return u"NÃO ENCONTRADO"_s;
    return FormataCampo(u"S", cdsREC.at(linha, cdsREC.fieldIndex(u"NOMRE")).toString(), 255);
}

QString TipoReceita(const db::RecordSet &cdsREC, QStringView codigo)
{
    const int linha = linhaCom(cdsREC, cdsREC.fieldIndex(u"CODRE"), codigo.left(22));
    if (linha < 0)
        return u"S"_s;
    return cdsREC.at(linha, cdsREC.fieldIndex(u"TIPO")).toString();
}

} // namespace vedev
