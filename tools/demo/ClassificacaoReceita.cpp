/*
 * Builds, once and on demand, an in-memory table of the revenue classification from the kLinhas
 * literals. Each short code is completed to its 22-character dotted form, given its level, and
 * every heading that is the parent of another is marked synthetic. tabela() holds the list in
 * kLinhas order together with a hash from full code to position. classificacaoReceita() and
 * rubrica() read that shared static table, and gravaTabelaReceitas() walks it to write one record
 * per heading. pai() and nivelReceita() assume the fixed layout of four digits followed by six
 * dot-separated two-digit groups, so they expect codes already passed through completaCodigo().
 */
#include "tools/demo/ClassificacaoReceita.h"

#include "db/RecordSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {
// One literal row of the classification: a short dotted code, completed later by completaCodigo(),
// and its description.
struct Linha {
    const char16_t *codigo;
    const char16_t *descricao;
};

// Headings in the order of the classification; a heading with children below
// it is synthetic.
const Linha kLinhas[] = {
    {u"1000", u"Receitas Correntes"},
    {u"1100", u"Receita Tributária"},
    {u"1110", u"Impostos"},
    {u"1112", u"Impostos sobre o Patrimônio e a Renda"},
    {u"1112.02", u"Imposto sobre a Propriedade Predial e Territorial Urbana"},
    {u"1112.04", u"Imposto sobre a Renda e Proventos de Qualquer Natureza"},
    {u"1112.04.31", u"Imposto de Renda Retido nas Fontes sobre os Rendimentos do Trabalho"},
    {u"1112.04.34", u"Imposto de Renda Retido nas Fontes sobre Outros Rendimentos"},
    {u"1112.08", u"Imposto sobre Transmissão \"Inter Vivos\" de Bens Imóveis e de Direitos Reais sobre Imóveis"},
    {u"1113", u"Impostos sobre a Produção e a Circulação"},
    {u"1113.05", u"Imposto sobre Serviços de Qualquer Natureza"},
    {u"1120", u"Taxas"},
    {u"1121", u"Taxas pelo Exercício do Poder de Polícia"},
    {u"1121.25", u"Taxa de Licença para Localização e Funcionamento"},
    {u"1122", u"Taxas pela Prestação de Serviços"},
    {u"1122.90", u"Outras Taxas pela Prestação de Serviços"},
    {u"1200", u"Receita de Contribuições"},
    {u"1210", u"Contribuições Sociais"},
    {u"1210.29", u"Contribuições Previdenciárias do Regime Próprio"},
    {u"1210.29.01", u"Contribuição do Servidor Ativo Civil para o Regime Próprio"},
    {u"1210.29.03", u"Contribuição do Servidor Inativo para o Regime Próprio"},
    {u"1230", u"Contribuição para o Custeio do Serviço de Iluminação Pública"},
    {u"1300", u"Receita Patrimonial"},
    {u"1320", u"Receitas de Valores Mobiliários"},
    {u"1325", u"Remuneração de Depósitos Bancários"},
    {u"1325.01", u"Remuneração de Depósitos de Recursos Vinculados"},
    {u"1325.02", u"Remuneração de Depósitos de Recursos Não Vinculados"},
    {u"1700", u"Transferências Correntes"},
    {u"1720", u"Transferências Intergovernamentais"},
    {u"1721", u"Transferências da União"},
    {u"1721.01", u"Participação na Receita da União"},
    {u"1721.01.02", u"Cota-Parte do Fundo de Participação dos Municípios"},
    {u"1721.01.05", u"Cota-Parte do Imposto sobre a Propriedade Territorial Rural"},
    {u"1721.33", u"Transferências de Recursos do Sistema Único de Saúde - SUS"},
    {u"1721.33.10", u"Transferências do SUS - Bloco de Atenção Básica"},
    {u"1721.33.20", u"Transferências do SUS - Bloco de Média e Alta Complexidade"},
    {u"1721.33.50", u"Transferências do SUS - Bloco de Vigilância em Saúde"},
    {u"1721.34", u"Transferências de Recursos do Fundo Nacional de Assistência Social - FNAS"},
    {u"1721.35", u"Transferências de Recursos do Fundo Nacional do Desenvolvimento da Educação - FNDE"},
    {u"1721.35.01", u"Transferências do Salário-Educação"},
    {u"1721.35.03", u"Transferências Diretas do FNDE referentes ao Programa Nacional de Alimentação Escolar - PNAE"},
    {u"1721.35.04", u"Transferências Diretas do FNDE referentes ao Programa Nacional de Apoio ao Transporte Escolar - PNATE"},
    {u"1721.36", u"Transferência Financeira do ICMS - Desoneração - L.C. Nº 87/96"},
    {u"1722", u"Transferências dos Estados"},
    {u"1722.01", u"Participação na Receita dos Estados"},
    {u"1722.01.01", u"Cota-Parte do ICMS"},
    {u"1722.01.02", u"Cota-Parte do IPVA"},
    {u"1722.01.04", u"Cota-Parte do IPI sobre Exportação"},
    {u"1724", u"Transferências Multigovernamentais"},
    {u"1724.01", u"Transferências de Recursos do Fundo de Manutenção e Desenvolvimento da Educação Básica - FUNDEB"},
    {u"1900", u"Outras Receitas Correntes"},
    {u"1910", u"Multas e Juros de Mora"},
    {u"1911", u"Multas e Juros de Mora dos Tributos"},
    {u"1911.38", u"Multas e Juros de Mora do Imposto Predial e Territorial Urbano"},
    {u"1920", u"Indenizações e Restituições"},
    {u"1922", u"Restituições"},
    {u"1922.10", u"Compensações Financeiras entre o Regime Geral e os Regimes Próprios de Previdência dos Servidores"},
    {u"1930", u"Receita da Dívida Ativa"},
    {u"1931", u"Receita da Dívida Ativa Tributária"},
    {u"1931.11", u"Receita da Dívida Ativa do IPTU"},
    {u"1931.13", u"Receita da Dívida Ativa do ISS"},
    {u"1990", u"Receitas Diversas"},
    {u"1990.99", u"Outras Receitas"},
    {u"2000", u"Receitas de Capital"},
    {u"2400", u"Transferências de Capital"},
    {u"2470", u"Transferências de Convênios"},
    {u"2471", u"Transferências de Convênios da União e de suas Entidades"},
    {u"2471.99", u"Outras Transferências de Convênios da União"},
    {u"2472", u"Transferências de Convênios dos Estados e do Distrito Federal e de suas Entidades"},
    {u"2472.99", u"Outras Transferências de Convênios dos Estados"},
    {u"7000", u"Receitas Correntes Intraorçamentárias"},
    {u"7200", u"Receita de Contribuições - Intraorçamentárias"},
    {u"7210", u"Contribuições Sociais - Intraorçamentárias"},
    {u"7210.29", u"Contribuição Patronal para o Regime Próprio - Intraorçamentária"},
    {u"7210.29.01", u"Contribuição Patronal de Servidor Ativo Civil para o Regime Próprio"},
    {u"9000", u"Deduções da Receita"},
    {u"9100", u"Deduções da Receita Corrente"},
    {u"9170", u"Deduções de Transferências Correntes"},
    {u"9171", u"Dedução de Receita para a Formação do FUNDEB - Transferências da União"},
    {u"9171.01", u"Dedução da Participação na Receita da União para a Formação do FUNDEB"},
    {u"9171.01.02", u"Dedução da Cota-Parte do FPM para a Formação do FUNDEB"},
    {u"9171.01.05", u"Dedução da Cota-Parte do ITR para a Formação do FUNDEB"},
    {u"9171.36", u"Dedução da Desoneração do ICMS (L.C. Nº 87/96) para a Formação do FUNDEB"},
    {u"9172", u"Dedução de Receita para a Formação do FUNDEB - Transferências dos Estados"},
    {u"9172.01", u"Dedução da Participação na Receita dos Estados para a Formação do FUNDEB"},
    {u"9172.01.01", u"Dedução da Cota-Parte do ICMS para a Formação do FUNDEB"},
    {u"9172.01.02", u"Dedução da Cota-Parte do IPVA para a Formação do FUNDEB"},
    {u"9172.01.04", u"Dedução da Cota-Parte do IPI sobre Exportação para a Formação do FUNDEB"},
};

// Returns the code one level up, or an empty string at level 1. For levels 2 to 4 the digit at
// index n-1 of the four-digit head is zeroed, so "1112" becomes "1110" and "1110" becomes "1100".
// From level 5 the two digits of the last non-zero group, at index 5 + (n - 5) * 3, are zeroed, so
// "1721.01.02.00..." (level 6, index 8) becomes "1721.01.00.00...". The indexes only hold for the
// 22-character form.
QString pai(const QString &c22)
{
    // Zero the last significant part.
    const int n = nivelReceita(c22);
    if (n <= 1)
        return QString();
    QString p = c22;
    if (n <= 4) {
        p[n - 1] = u'0';
    } else {
        const int pos = 5 + (n - 5) * 3; // first digit of the group
        p[pos] = u'0';
        p[pos + 1] = u'0';
    }
    return p;
}

// rubricas keeps the kLinhas order; indice maps each completed code to its position in rubricas.
struct Tabela {
    QList<Rubrica> rubricas;
    QHash<QString, int> indice;
};

// The table is built on the first call through a function-local static initialized once, and the
// same instance is returned afterwards, so the references and pointers given out by
// classificacaoReceita() and rubrica() stay valid until the program ends.
const Tabela &tabela()
{
    static const Tabela t = [] {
        Tabela r;
        for (const Linha &l : kLinhas) {
            Rubrica x;
            x.codigo = completaCodigo(QString::fromUtf16(l.codigo));
            x.descricao = QString::fromUtf16(l.descricao);
            x.nivel = nivelReceita(x.codigo);
            // The position is taken before append, so it equals the index the row receives. A
            // repeated code would leave the hash on the later row while both rows stay in the
            // list.
            r.indice.insert(x.codigo, int(r.rubricas.size()));
            r.rubricas.append(x);
        }
        // This second pass runs only after every code is indexed, so a parent is found wherever it
        // sits in kLinhas; for example "1121.25" marks "1121" as synthetic. A heading whose parent
        // code is not in the table marks nothing.
        for (const Rubrica &x : std::as_const(r.rubricas)) {
            const QString p = pai(x.codigo);
            if (!p.isEmpty() && r.indice.contains(p))
                r.rubricas[r.indice.value(p)].sintetica = true;
        }
        return r;
    }();
    return t;
}
} // namespace

// Dropping the six dots of the 22-character code leaves the 16 digits written to CODIGO, e.g.
// "1112.02.00.00.00.00.00" gives "1112020000000000".
QString Rubrica::digitos() const
{
    QString d = codigo;
    d.remove(u'.');
    return d;
}

// Appends ".00" until the length reaches 22: "1000" takes six groups, "1112.02" five and
// "1721.01.02" four. An input of 22 characters or more is returned unchanged.
QString completaCodigo(const QString &curto)
{
    QString c = curto;
    while (c.size() < 22)
        c += u".00"_s;
    return c;
}

// Scans the six two-digit groups from the last (index 20) back to the first (index 5); the first
// one that is not "00" gives level 5 to 10. Otherwise the rightmost non-zero digit of the
// four-digit head gives level 1 to 4. So "1112.02.00..." is level 5, "1100.00..." is level 2, and
// an all-zero head falls through to 1.
int nivelReceita(const QString &c)
{
    for (int g = 5; g >= 0; --g) {
        const int pos = 5 + g * 3;
        if (c.mid(pos, 2) != u"00"_s)
            return 5 + g;
    }
    for (int i = 3; i >= 0; --i)
        if (c[i] != u'0')
            return i + 1;
    return 1;
}

const QList<Rubrica> &classificacaoReceita() { return tabela().rubricas; }

// The code is completed before the lookup, so short and full forms find the same row. The result
// points into the static list.
const Rubrica *rubrica(const QString &codigo)
{
    const Tabela &t = tabela();
    const auto it = t.indice.constFind(completaCodigo(codigo));
    return it == t.indice.constEnd() ? nullptr : &t.rubricas[*it];
}

// Rows are written in classification order, each through append, four setValue calls and post.
// NIVEL goes out as text, e.g. "5". The record set is saved to the file only after every row is
// posted.
void gravaTabelaReceitas(const QString &arquivo)
{
    db::RecordSet rs(u"cdsContaReceita"_s);
    rs.setFields({{u"CODIGO"_s, db::FieldType::Text, 30},
                  {u"DESCRICAO"_s, db::FieldType::Text, 256},
                  {u"TIPO"_s, db::FieldType::Text, 10},
                  {u"NIVEL"_s, db::FieldType::Text, 10}});
    rs.createDataSet();
    for (const Rubrica &r : classificacaoReceita()) {
        rs.append();
        rs.setValue(u"CODIGO", r.digitos());
        rs.setValue(u"DESCRICAO", r.descricao);
        rs.setValue(u"TIPO", r.sintetica ? u"S"_s : u"A"_s);
        rs.setValue(u"NIVEL", QString::number(r.nivel));
        rs.post();
    }
    rs.saveToFile(arquivo);
}

} // namespace vedev::demo
