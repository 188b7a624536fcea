/*
 * Writes the court chart's resource-control branches from the municipality's vinculos. Each of the
 * five roots gets one synthetic account, then one analytic account per vinculo in court-code
 * order. Only the first root also fills PLANO_TCE and the DDR group. All rows go through the
 * Gravador, and conclui is called once at the end.
 */
#include "tools/demo/Parametros.h"

#include "tools/demo/Gravador.h"
#include "tools/demo/Municipio.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

// One branch of the chart: its seven leading digits, its title and its debit or credit nature.
struct Controle {
    const char16_t *raiz;   // first 7 digits of the account
    const char16_t *titulo;
    char natureza;
};

// One branch of the chart per account field of a court code.
const Controle kControles[] = {
    {u"7211101", u"Controle da Disponibilidade de Recursos", 'D'},
    {u"8211101", u"Disponibilidade por Destinação de Recursos", 'C'},
    {u"8211201", u"Disponibilidade por Destinação de Recursos Comprometida por Empenho", 'C'},
    {u"8211301", u"Disponibilidade por Destinação de Recursos Comprometida por Liquidação", 'C'},
    {u"8211402", u"Disponibilidade por Destinação de Recursos Utilizada", 'C'},
};

const QString kDetalhe = u"FONTE DE RECURSOS"_s;

} // namespace

void criaParametros(Municipio &m)
{
    // Sorting by court code fixes each vinculo's position, so the same two account digits stand
    // for the same vinculo under every root.
    QStringList nomes = m.vinculos.keys();
    std::sort(nomes.begin(), nomes.end(), [&m](const QString &a, const QString &b) {
        return m.vinculos[a].tce < m.vinculos[b].tce;
    });
    const Tabela conta(u"CONPLA_TCE"_s, {u"BALCO"_s, u"TITCO"_s, u"TIPO"_s, u"D_C"_s, u"GRUPO"_s, u"ESPECIFIC"_s,
                                         u"FUNCAO"_s, u"USUARIO"_s});
    const Tabela plano(u"PLANO_TCE"_s, {u"CONTA"_s, u"ESPECIFIC"_s});
    const Tabela grupo(u"GRUPO"_s, {u"GRUPO"_s, u"CONTA"_s});
    for (const Controle &c : kControles) {
        const QString raiz = QString::fromUtf16(c.raiz);
        const QString titulo = QString::fromUtf16(c.titulo);
        const QString nat(QChar::fromLatin1(c.natureza));
        m.g.insere(conta, {raiz + u"0000000000"_s, titulo, u"S"_s, nat, u"4"_s, db::Value(), db::Value(), u"N"_s});
        // i + 1 is the account position, so a skipped name leaves its number unused rather than
        // shifting later ones.
        for (int i = 0; i < nomes.size(); ++i) {
            const Vinculo &v = m.vinculos[nomes[i]];
            // The code of the "OUTROS" resource has no utilised-resource account: "Classificar Contas"
            // leaves that field empty, and the account search shows why.
            if (nomes[i] == u"OUTROS"_s && raiz == u"8211402"_s)
                continue;
            // Groups the first nine code characters as 4, 2 and 3, so 123456789 becomes
            // 1234.56.789.
            const QString codigo = v.tce.left(4) + u'.' + v.tce.mid(4, 2) + u'.' + v.tce.mid(6, 3);
            // Root, two-digit position and eight zeros: the third vinculo under 7211101 gives
            // 72111010300000000, the same 17 digits as the header account.
            const QString balco = raiz + QString::number(i + 1).rightJustified(2, u'0') + u"00000000"_s;
            // Names are cut to 90 characters.
            const QString nome = QString(titulo + u" - "_s + nomes[i]).left(90);
            const QString funcao = u"Registra o controle da "_s + titulo.toLower() + u" da fonte "_s + codigo + u"."_s;
            m.g.insere(conta, {balco, nome, u"A"_s, nat, u"4"_s, kDetalhe, funcao, u"N"_s});
            if (raiz == u"7211101"_s) {
                m.g.insere(plano, {balco, kDetalhe});
                m.g.insere(grupo, {u"DDR"_s, balco});
            }
        }
    }
    // Called once, after the rows of all three tables have been inserted.
    m.g.conclui();
}

} // namespace vedev::demo
