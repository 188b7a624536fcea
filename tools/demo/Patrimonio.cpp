// Fixed assets: departments and sectors, goods of earlier years and those
// bought this year, their acquisitions, depreciation, revaluation and write-offs.
#include "tools/demo/Municipio.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev::demo {

// Builds the fixed-asset data in four passes: departments and their sectors, goods from earlier
// years, goods bought this year, then monthly depreciation posted to m.diario. main calls it after
// criaEstrutura, criaMovimentos and plantaFaltasEstrutura, and it reads the m.fichas and
// m.aquisicoes lists those steps leave behind.
void criaPatrimonio(Municipio &m)
{
    m.aviso(u"Patrimônio: bens e movimentações..."_s);
    const Tabela dep(u"PT_CADPATD"_s, {u"CODIGO_DES"_s, u"EMPRESA_DES"_s, u"PODER_DES"_s, u"ORGAO_DES"_s, u"UNIDADE_DES"_s});
    const Tabela set(u"PT_CADPATS"_s, {u"CODIGO_SET"_s, u"NOSET_SET"_s, u"CODIGO_DES_SET"_s});
    const Tabela bem(u"PT_CADPAT"_s, {u"CODIGO_PAT"_s, u"CODIGO_GRU_PAT"_s, u"CHAPA_PAT"_s, u"DISCR_PAT"_s});
    const Tabela emp(u"PT_CADPAT_EMPEN"_s, {u"CODIGO_PTE"_s, u"CODIGO_PAT_PTE"_s, u"PKEMP_PTE"_s});
    const Tabela mov(u"PT_MOVBEM"_s, {u"CODIGO_MOV"_s, u"CODIGO_PAT_MOV"_s, u"CODIGO_SET_MOV"_s, u"CODIGO_CPL_MOV"_s,
                                      u"DATA_MOV"_s, u"VALOR_MOV"_s, u"PERCENTUAL_MOV"_s, u"TIPO_MOV"_s,
                                      u"DEPRECIACAO_MOV"_s});
    static const QStringList setores = {u"Almoxarifado"_s, u"Setor Administrativo"_s, u"Protocolo"_s};
    static const QStringList bens = {u"Computador desktop Intel Core i5, 8 GB, SSD 240 GB"_s, u"Impressora multifuncional laser"_s,
                                     u"Mesa de escritório em MDF com gavetas"_s, u"Cadeira giratória com braços"_s,
                                     u"Aparelho de ar-condicionado split 12.000 BTUs"_s, u"Armário de aço com duas portas"_s,
                                     u"Notebook 15,6 polegadas"_s, u"Bebedouro industrial inox"_s, u"Projetor multimídia"_s};
    struct Setor {
        int codigo, entidade;
        QString orgao, unidade;
    };
    QList<Setor> lista;
    int des = 0, codSet = 0;
    QSet<QString> unidades;
    // Creates one department for each distinct entity+poder+orgao+unidade key, so fichas of the
    // same unit share it. For example, entity 1, poder "01", orgao "03" and unidade "01" give the
    // key "1010301".
    for (const Ficha &f : std::as_const(m.fichas)) {
        const QString k = QString::number(f.entidade) + f.poder + f.orgao + f.unidade;
        if (unidades.contains(k))
            continue;
        unidades.insert(k);
        // des is incremented here, so the sectors inserted just below point to this department.
        // Department codes run 1, 2, 3 and so on.
        m.g.insere(dep, {++des, f.entidade, f.poder, f.orgao, f.unidade});
        // Each department gets the three sectors named above, with codes that keep counting across
        // departments. The second department's sectors are therefore 4, 5 and 6.
        for (const QString &s : setores) {
            m.g.insere(set, {++codSet, s, des});
            lista.append({codSet, f.entidade, f.orgao, f.unidade});
        }
    }
    int pat = 0, codMov = 0, codEmp = 0;
    // Holds one month's depreciation summed over all earlier-year goods of each entity. The loop
    // at the end posts it once for each of the twelve months.
    QHash<int, qint64> depreciacaoMes; // per entity
    // Returns the first sector of the entity whose orgao and unidade match. An empty orgao accepts
    // any sector of that entity. When nothing matches, it falls back to the first sector created.
    auto setorDe = [&](int entidade, const QString &orgao, const QString &unidade) {
        for (const Setor &s : std::as_const(lista))
            if (s.entidade == entidade && (orgao.isEmpty() || (s.orgao == orgao && s.unidade == unidade)))
                return s.codigo;
        return lista.first().codigo;
    };
    // Goods of earlier years: depreciated every month, a few written off.
    const int antigos = 60 * m.op.escala;
    for (int i = 0; i < antigos; ++i) {
        const Setor &s = lista[m.rnd.entre(0, int(lista.size()) - 1)];
        const qint64 valor = m.rnd.entre64(80000, 900000);
        ++pat;
        m.g.insere(bem, {pat, u"00052"_s, QString::number(pat).rightJustified(6, u'0'), m.rnd.escolhe(bens)});
        // The value is spread over 120 months by integer division, which drops the remainder. A
        // value of 120050 gives 1000 per month.
        const qint64 mensal = valor / 120;
        // Writes twelve type "R" movements with flag "S", each dated the 28th of its month and
        // carrying the monthly share at percentage 0.83.
        for (int mes = 1; mes <= 12; ++mes)
            m.g.insere(mov, {++codMov, pat, s.codigo, conta::BensMoveis, m.data(mes, 28), dinheiro(mensal),
                             db::Value(db::Decimal{83, 2}), u"R"_s, u"S"_s});
        depreciacaoMes[s.entidade] += mensal;
        // Writes off goods 7, 32, 57 and so on (i % 25 == 7) at a third of their value. The date
        // is the 15th of a random month from 3 to 11.
        if (i % 25 == 7)
            m.g.insere(mov, {++codMov, pat, s.codigo, conta::BensMoveis, m.data(m.rnd.entre(3, 11), 15),
                             dinheiro(valor / 3), db::Value(), u"B"_s, u"N"_s});
        // Revalues goods 11, 51, 91 and so on (i % 40 == 11) by a tenth of their value at 10.00
        // percent, dated 30 June.
        if (i % 40 == 11)
            m.g.insere(mov, {++codMov, pat, s.codigo, conta::BensMoveis, m.data(6, 30), dinheiro(valor / 10),
                             db::Value(db::Decimal{1000, 2}), u"R"_s, u"N"_s});
    }
    // Goods bought this year: one to three per settlement of equipment.
    for (const Municipio::Aquisicao &a : std::as_const(m.aquisicoes)) {
        // Each settlement is split into one to three goods, all linked to its pkemp.
        const int n = m.rnd.entre(1, 3);
        for (int k = 0; k < n; ++k) {
            ++pat;
            m.g.insere(bem, {pat, u"00052"_s, QString::number(pat).rightJustified(6, u'0'), m.rnd.escolhe(bens)});
            m.g.insere(emp, {++codEmp, pat, a.pkemp});
            // The last good takes the remainder, so the parts add up to the settlement. A value of
            // 1000 with n = 3 gives 333, 333 and 334.
            m.g.insere(mov, {++codMov, pat, setorDe(a.entidade, a.orgao, a.unidade), conta::BensMoveis, a.data,
                             dinheiro(k == n - 1 ? a.valor - a.valor / n * (n - 1) : a.valor / n), db::Value(), u"A"_s,
                             u"N"_s});
        }
    }
    // For each entity, posts its summed monthly depreciation on the 28th of each month. The
    // document key is the month in MMyyyy form.
    for (auto it = depreciacaoMes.constBegin(); it != depreciacaoMes.constEnd(); ++it)
        for (int mes = 1; mes <= 12; ++mes)
            m.diario.lanca(it.key(), m.data(mes, 28), u"33311010000000000"_s, conta::Depreciacao, it.value(),
                           DepreciacaoBens, u"DEPR"_s, QDate(m.ano(), mes, 1).toString(u"MMyyyy"_s),
                           u"Depreciação mensal dos bens móveis"_s);
    m.g.conclui();
}

// Passes every entity number to the journal's closing step, then to the monthly trial balances. It
// then writes the chart, passing whether the year is before 2016.
void concluiContabilidade(Municipio &m)
{
    m.aviso(u"Contabilidade: encerramento, balancetes mensais e plano de contas..."_s);
    QList<int> ugs;
    for (const Entidade &e : std::as_const(m.entidades))
        ugs.append(e.numero);
    m.diario.encerra(ugs);
    m.diario.gravaBalancetesMensais(ugs);
    m.diario.gravaPlano(m.ano() < 2016);
    m.g.conclui();
}

} // namespace vedev::demo
