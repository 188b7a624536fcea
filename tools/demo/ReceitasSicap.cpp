#include "tools/demo/ReceitasSicap.h"

#include "tools/demo/ClassificacaoReceita.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {

struct Rubrica9 {
    const char16_t *codigo; // short dotted code
    const char16_t *nome;
    const char16_t *tipo;
    bool importada;
    const char16_t *origem; // local headings: the imported heading they break down
};

// Fines and interest on the service tax broken down to the last level: the
// court's synthetic headings down to level 9, the suite's analytic ones at 10.
const Rubrica9 kNiveis[] = {
    {u"1911.39", u"Multas e Juros de Mora do ISS", u"S", true, nullptr},
    {u"1911.39.01", u"Multas e Juros de Mora do ISS - Exercício Corrente", u"S", true, nullptr},
    {u"1911.39.01.01", u"Multas do ISS - Exercício Corrente", u"S", true, nullptr},
    {u"1911.39.01.01.01", u"Multas do ISS - Cobrança Administrativa", u"S", true, nullptr},
    {u"1911.39.01.01.01.01", u"Multas do ISS - Cobrança Administrativa de Ofício", u"S", true, nullptr},
    {u"1911.39.01.01.01.01.01", u"Multas do ISS - Auto de Infração", u"A", false, u"1911.39.01.01.01.01"},
    {u"1911.39.01.01.01.01.02", u"Multas do ISS - Denúncia Espontânea", u"A", false, u"1911.39.01.01.01.01"},
};

// The suite's own deduction headings, imported from the court's table.
const Rubrica9 kDeducoes[] = {
    {u"9000", u"Deduções da Receita", u"S", true, nullptr},
    {u"9100", u"Deduções da Receita Corrente", u"S", true, nullptr},
    {u"9110", u"Deduções da Receita Tributária", u"S", true, nullptr},
    {u"9112", u"Deduções de Impostos sobre o Patrimônio e a Renda", u"S", true, nullptr},
    {u"9112.02", u"Restituições do IPTU", u"A", true, nullptr},
    // a heading the court keeps apart: listed by the execution files, not by the heading file
    {u"9999.99", u"Receitas a Classificar", u"A", true, nullptr},
};

QString codigo25(const char16_t *curto)
{
    return completaCodigo(QString::fromUtf16(curto)) + u".00"_s;
}

// A budget revenue line of entity 1 with its budget; the movement step gives
// it revenue in the months of its rhythm, with the journal.
void ficha(Municipio &m, int numero, const QString &codre, qint64 milhares, FichaReceita::Ritmo ritmo)
{
    const Tabela rd(u"RECDIS"_s, {u"FICHA"_s, u"EMPRESA"_s, u"CODRE"_s, u"EXTRA"_s, u"VINGRUPO"_s, u"VINCODIGO"_s});
    const Tabela ro(u"RECORC"_s, {u"EMPRESA"_s, u"CODRE"_s, u"TOTOR"_s});
    FichaReceita f;
    f.ficha = numero;
    f.entidade = 1;
    f.codre = codre;
    f.previsto = milhares * 100000 * m.op.escala;
    f.vinculo = m.vinculos.value(u"LIVRE"_s);
    f.conta = m.contaPara(1, f.vinculo).conta;
    f.vpa = u"49911010000000000"_s;
    f.ritmo = ritmo;
    m.g.insere(rd, {f.ficha, f.entidade, f.codre, u"N"_s, f.vinculo.grupo, f.vinculo.codigo});
    m.g.insere(ro, {f.entidade, f.codre, dinheiro(f.previsto)});
    m.receitas.append(f);
}

} // namespace

void completaReceitasSicap(Municipio &m)
{
    const Tabela rt(u"RECTAB"_s, {u"CODRE"_s, u"CODRE_ORIGEM"_s, u"NOMRE"_s, u"TIPO"_s, u"NIVEL"_s, u"VALIDO"_s,
                                  u"IMPORTADO"_s, u"ENVIADO_TCE"_s});
    auto grava = [&](const Rubrica9 &r) {
        const QString c = codigo25(r.codigo);
        const db::Value origem = r.origem ? db::Value(codigo25(r.origem)) : db::Value(c);
        m.g.insere(rt, {c, origem, QString::fromUtf16(r.nome), QString::fromUtf16(r.tipo), nivelReceita(c.left(22)),
                        u"S"_s, r.importada ? u"S"_s : u"N"_s, u"N"_s});
    };
    for (const Rubrica9 &r : kNiveis)
        grava(r);
    for (const Rubrica9 &r : kDeducoes)
        grava(r);

    // Planted: an imported heading without its origin code (its code in the heading file is empty),
    // and one sharing its first 22 characters with the IPTU heading under another name.
    m.g.insere(rt, {codigo25(u"1990.98"), db::Value(), u"Receita Importada sem Código de Origem"_s, u"A"_s, 5, u"S"_s,
                    u"S"_s, u"N"_s});
    const QString iptuAntigo = completaCodigo(u"1112.02"_s) + u".01"_s;
    m.g.insere(rt, {iptuAntigo, iptuAntigo, u"IPTU (Código Antigo)"_s, u"A"_s, 5, u"S"_s, u"S"_s, u"N"_s});

    ficha(m, 301, codigo25(u"1911.39.01.01.01.01.01"), 40, FichaReceita::Mensal);
    ficha(m, 302, codigo25(u"1911.39.01.01.01.01.02"), 15, FichaReceita::Mensal);
    // Planted: revenue under the court-apart heading 9999, under the 9000 heading, and under a
    // heading missing from the suite's heading table (with its budget).
    ficha(m, 303, codigo25(u"9999.99"), 5, FichaReceita::Sazonal);
    ficha(m, 304, codigo25(u"9000"), 2, FichaReceita::Sazonal);
    ficha(m, 305, codigo25(u"1999.99"), 3, FichaReceita::Sazonal);

    // Planted: an expense budget line whose resource link is not registered.
    const Tabela dorc(u"DESORC"_s, {u"FICHA"_s, u"EMPRESA"_s, u"PODER"_s, u"ORGAO"_s, u"UNIDADE"_s, u"FUNCAO"_s,
                                    u"SUBFUNCAO"_s, u"PROGRAMA"_s, u"PROJATIV"_s, u"CATEC"_s, u"VINGRUPO"_s,
                                    u"VINCODIGO"_s, u"DOTAC"_s});
    m.g.insere(dorc, {9990, 1, u"01"_s, u"03"_s, u"01"_s, u"04"_s, u"122"_s, u"0001"_s, u"2002"_s, u"3.3.90.30.00"_s,
                      u"098"_s, u"098"_s, dinheiro(qint64(12) * 100000 * m.op.escala)});
}

} // namespace vedev::demo
