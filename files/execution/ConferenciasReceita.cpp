/*
 * Builds and runs the extra checks of the revenue files. Small builders compose SELECTs over
 * RECEIT, RECALP, RECDIS, RECTAB, RECORC and RECORC_DEDUCOES, with an optional entity filter. Each
 * confere* function runs its statement through consulta inside fazConferencia and logs every row
 * returned as impeditive, naming the file being built. contasListadasNoRun reads the ContaReceita
 * set kept by this run. confereContasListadas compares the file's records with that set, and
 * concluiArquivoReceita runs the comparison, then sorts and finalizes.
 * instrucoesConferenciasReceita returns the same statements for the schema check.
 */
#include "files/execution/ConferenciasReceita.h"
#include "generator/core/ConferenciaRecusada.h"

#include "base/TextoBr.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The heading file named in the messages of this file.
const QString kContaReceita = u"ContaReceitaOrcamentaria.xml"_s;

// Empty when `filtra` is off, so every entity is read. For example, ("RECDIS.EMPRESA", 3, true)
// gives " AND (RECDIS.EMPRESA = 3)".
QString condicaoEntidade(const QString &coluna, qint64 entidade, bool filtra)
{
    return filtra ? u" AND ("_s + coluna + u" = "_s + QString::number(entidade) + u")"_s : QString();
}

// Entries (RECEIT) or budget changes (RECALP) of budget lines whose heading
// is not in RECTAB, per line: what to correct is the line's heading.
QString semReceita(const QString &tabela, const QString &valor, int ateMes, qint64 entidade, bool filtra)
{
    // `tabela` and `valor` are spliced in as identifiers; the callers here pass only RECEIT/VAREC
    // and RECALP/VALOR. COALESCE counts a NULL EXTRA as 'N'. Entries are grouped per budget line
    // and heading, and DTLAN months run from 1 to `ateMes`.
    return u"SELECT RECDIS.FICHA, RECDIS.CODRE, COUNT(*) AS LANCAMENTOS, SUM("_s + tabela + u"."_s + valor
        + u") AS VALOR FROM "_s + tabela + u" INNER JOIN RECDIS ON RECDIS.FICHA = "_s + tabela
        + u".FICHA WHERE (COALESCE(RECDIS.EXTRA, 'N') = 'N') AND ("_s + tabela + u"."_s + valor
        + u" <> 0) AND (EXTRACT(MONTH FROM "_s + tabela + u".DTLAN) <= "_s + QString::number(ateMes)
        + u") AND NOT EXISTS (SELECT RECTAB.CODRE FROM RECTAB WHERE RECTAB.CODRE = RECDIS.CODRE)"_s
        + condicaoEntidade(u"RECDIS.EMPRESA"_s, entidade, filtra) + u" GROUP BY RECDIS.FICHA, RECDIS.CODRE ORDER BY 1"_s;
}

// Always filtered by the entity, since there is no flag. A deduction line counts as coded only
// with a RECORC_DEDUCOES row whose COD_TCE is neither NULL nor empty.
QString deducoesSemCodigo(int ateMes, qint64 entidade)
{
    return u"SELECT A.FICHADEDUZ, COUNT(*) AS LANCAMENTOS, SUM(A.VAREC) AS VALOR FROM RECEIT A "
           u"INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ WHERE (A.VAREC <> 0) AND (EXTRACT(MONTH FROM A.DTLAN) <= "_s
        + QString::number(ateMes) + u") AND (R.EMPRESA = "_s + QString::number(entidade)
        + u") AND NOT EXISTS (SELECT Z.FICHA FROM RECORC_DEDUCOES Z WHERE Z.FICHA = A.FICHADEDUZ "
          u"AND COALESCE(Z.COD_TCE, '') <> '') GROUP BY A.FICHADEDUZ ORDER BY A.FICHADEDUZ"_s;
}

// Matches headings whose first four characters are "9000", with nonzero entries up to `ateMes`.
QString receitas9000(int ateMes, qint64 entidade, bool filtra)
{
    return u"SELECT RECDIS.CODRE, COUNT(*) AS LANCAMENTOS, SUM(RECEIT.VAREC) AS VALOR FROM RECEIT "
           u"INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA WHERE (SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) = '9000') "
           u"AND (RECEIT.VAREC <> 0) AND (EXTRACT(MONTH FROM RECEIT.DTLAN) <= "_s
        + QString::number(ateMes) + u")"_s + condicaoEntidade(u"RECDIS.EMPRESA"_s, entidade, filtra)
        + u" GROUP BY RECDIS.CODRE ORDER BY RECDIS.CODRE"_s;
}

// Has no month bound: any nonzero budgeted amount under a heading missing from RECTAB is returned.
QString orcamentoSemReceita(qint64 entidade, bool filtra)
{
    return u"SELECT RECORC.EMPRESA, RECORC.CODRE, RECORC.TOTOR FROM RECORC WHERE (RECORC.TOTOR <> 0) "
           u"AND NOT EXISTS (SELECT RECTAB.CODRE FROM RECTAB WHERE RECTAB.CODRE = RECORC.CODRE)"_s
        + condicaoEntidade(u"RECORC.EMPRESA"_s, entidade, filtra) + u" ORDER BY RECORC.EMPRESA, RECORC.CODRE"_s;
}

// A NULL sum is shown as "0,00". Any other value is formatted from its units and scale by valorBr.
QString valorLido(const db::RecordSet &rs, QStringView coluna)
{
    const db::Value &v = rs.value(coluna);
    if (v.isNull())
        return u"0,00"_s;
    const db::Decimal d = v.toDecimal();
    return valorBr(d.units, d.scale);
}

// Positions the set on its first row, so callers loop on eof without calling first themselves.
db::RecordSet consulta(ArquivoEmAndamento &arquivo, const QString &sql)
{
    db::RecordSet rs = arquivo.execucao().conexao().query(sql);
    rs.first();
    return rs;
}

} // namespace

// Three outcomes. nullopt means the run has not made the heading list, and confereContasListadas
// then skips its check. An empty set means the data set is inactive, and then every heading in the
// file is reported. Otherwise the set holds every listed heading; fieldIndexOrThrow throws when
// the column is absent.
std::optional<QSet<QString>> contasListadasNoRun(ArquivoEmAndamento &arquivo)
{
    Execucao &e = arquivo.execucao();
    if (!e.estado().produziu(Produto::ListaReceitas))
        return std::nullopt;
    db::RecordSet &rs = e.conjunto(u"ContaReceita"_s);
    QSet<QString> contas;
    if (!rs.isActive())
        return contas;
    const int col = rs.fieldIndexOrThrow(u"idContaReceitaOrcamentaria");
    for (int i = 0; i < rs.recordCount(); ++i)
        contas.insert(rs.at(i, col).toString());
    return contas;
}

// Walks the file's own records, which moves their cursor. concluiArquivoReceita repositions it
// afterwards.
void confereContasListadas(ArquivoEmAndamento &arquivo, const std::function<bool(const db::RecordSet &)> &gravado)
{
    const std::optional<QSet<QString>> listadas = contasListadasNoRun(arquivo);
    if (!listadas)
        return;
    db::RecordSet &rs = arquivo.registros();
    const QString nomeArquivo = arquivo.definicao().arquivo;
    QSet<QString> ditas;
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString conta = rs.text(u"idContaReceitaOrcamentaria");
        // `ditas` keeps one log per heading even when many records carry it. A record `gravado`
        // rejects is skipped.
        if (listadas->contains(conta) || ditas.contains(conta) || (gravado && !gravado(rs)))
            continue;
        ditas.insert(conta);
        arquivo.LOG(Gravidade::Impeditivo,
                    u"A Receita "_s + conta + u" está no arquivo "_s + nomeArquivo + u", mas o arquivo "_s + kContaReceita
                        + u" não traz o seu registro."_s,
                    u"No cadastro de Receitas, a receita "_s + conta
                        + u" deve ser válida, importada do TCE (ou desdobrar uma receita sintética importada) "
                          u"e não começar por 9999 nem 95."_s);
    }
}

// The check must run before sorting. setOrderBy and first then leave finaliza starting at the
// first record in heading order.
void concluiArquivoReceita(ArquivoEmAndamento &arquivo, const std::function<bool(const db::RecordSet &)> &gravado)
{
    confereContasListadas(arquivo, gravado);
    db::RecordSet &rs = arquivo.registros();
    rs.setOrderBy(u"idContaReceitaOrcamentaria"_s);
    rs.first();
    arquivo.finaliza();
}

void confereLancamentosSemReceita(ArquivoEmAndamento &arquivo, int ateMes, bool filtraEntidade)
{
    fazConferencia(arquivo, u"os lançamentos de receita de fichas sem receita cadastrada"_s, [&] {
        const ParametrosGeracao &p = arquivo.parametros();
        const QString nomeArquivo = arquivo.definicao().arquivo;
        // RECEIT is checked first, then RECALP.
        for (const auto &[tabela, valor, oQue] :
             {std::tuple{u"RECEIT"_s, u"VAREC"_s, u" lançamento(s) da Receita"_s},
              std::tuple{u"RECALP"_s, u"VALOR"_s, u" alteração(ões) da Previsão da Receita"_s}}) {
            if (tabela == u"RECALP" && !nomeArquivo.startsWith(u"Balancete"))
                continue; // only the trial balance sums the budget changes
            db::RecordSet rs = consulta(arquivo, semReceita(tabela, valor, ateMes, p.entidade, filtraEntidade));
            for (; !rs.eof(); rs.next()) {
                // The month is written with two digits, for example ateMes 4 gives "04".
                arquivo.LOG(Gravidade::Impeditivo,
                            u"Ficha de Receita "_s + rs.text(u"FICHA") + u": "_s + rs.text(u"LANCAMENTOS") + oQue
                                + u" até o mês "_s + QString::number(ateMes).rightJustified(2, u'0') + u" (valor "_s
                                + valorLido(rs, u"VALOR") + u") ficam fora do arquivo "_s + nomeArquivo + u": a receita \""_s
                                + rs.text(u"CODRE") + u"\" da ficha não está no cadastro de Receitas!!!"_s,
                            u"Entre no Módulo Contas e informe na Ficha de Receita "_s + rs.text(u"FICHA")
                                + u" uma receita do cadastro de Receitas."_s);
            }
        }
    });
}

void confereDeducoesSemCodigo(ArquivoEmAndamento &arquivo, int ateMes)
{
    fazConferencia(arquivo, u"as deduções de fichas sem código do TCE"_s, [&] {
        const QString nomeArquivo = arquivo.definicao().arquivo;
        // The entity always comes from the run's parameters, because deducoesSemCodigo always
        // filters.
        db::RecordSet rs = consulta(arquivo, deducoesSemCodigo(ateMes, arquivo.parametros().entidade));
        for (; !rs.eof(); rs.next()) {
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Ficha de Dedução "_s + rs.text(u"FICHADEDUZ") + u": "_s + rs.text(u"LANCAMENTOS")
                            + u" lançamento(s) da Receita de Dedução até o mês "_s + QString::number(ateMes).rightJustified(2, u'0')
                            + u" (valor "_s + valorLido(rs, u"VALOR") + u") ficam fora do arquivo "_s + nomeArquivo
                            + u": a ficha não tem o código do TCE!!!"_s,
                        u"Acesse o Menu Parametros, Opção Receitas de Dedução e efetue o relacionamento da Ficha "_s
                            + rs.text(u"FICHADEDUZ") + u"."_s);
        }
    });
}

void confereReceitas9000(ArquivoEmAndamento &arquivo, int ateMes, bool filtraEntidade)
{
    fazConferencia(arquivo, u"as receitas que começam por 9000"_s, [&] {
        const QString nomeArquivo = arquivo.definicao().arquivo;
        db::RecordSet rs = consulta(arquivo, receitas9000(ateMes, arquivo.parametros().entidade, filtraEntidade));
        for (; !rs.eof(); rs.next()) {
            arquivo.LOG(Gravidade::Impeditivo,
                        u"A Receita "_s + rs.text(u"CODRE") + u" tem "_s + rs.text(u"LANCAMENTOS")
                            + u" lançamento(s) no período (valor "_s + valorLido(rs, u"VALOR") + u"), mas as receitas que começam por 9000 "
                              u"ficam fora do arquivo "_s + nomeArquivo + u", embora o arquivo "_s + kContaReceita
                            + u" as liste."_s,
                        u"Lance esses valores numa receita de dedução com o código do TCE "
                        u"(Menu Parametros, Opção Receitas de Dedução) ou corrija o código da receita."_s);
        }
    });
}

void confereOrcamentoSemReceita(ArquivoEmAndamento &arquivo, bool filtraEntidade)
{
    fazConferencia(arquivo, u"a previsão de receitas sem receita cadastrada"_s, [&] {
        const QString nomeArquivo = arquivo.definicao().arquivo;
        db::RecordSet rs = consulta(arquivo, orcamentoSemReceita(arquivo.parametros().entidade, filtraEntidade));
        for (; !rs.eof(); rs.next()) {
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Previsão da Receita \""_s + rs.text(u"CODRE") + u"\" da Entidade "_s + rs.text(u"EMPRESA") + u" (valor "_s
                            + valorLido(rs, u"TOTOR") + u") fica fora do arquivo "_s + nomeArquivo
                            + u": a receita não está no cadastro de Receitas!!!"_s,
                        u"Cadastre a receita no cadastro de Receitas ou corrija o código na previsão da receita."_s);
        }
    });
}

// Returns the codes found; an empty set means no heading had competing lines.
QSet<QString> codigosComVinculosConcorrentes(ArquivoEmAndamento &arquivo, const QString &sql)
{
    QSet<QString> r;
    fazConferencia(arquivo, u"as fichas da mesma receita em vínculos diferentes"_s, [&] {
        db::RecordSet rs = consulta(arquivo, sql);
        for (; !rs.eof(); rs.next())
            r.insert(rs.text(u"CODRE"));
    });
    return r;
}

// Indicative, unlike the other findings here: the record is still written with the first line's
// resource.
void logaVinculoConcorrente(ArquivoEmAndamento &arquivo, const QString &chave, const QString &vinculo)
{
    arquivo.LOG(Gravidade::Indicativo,
                u"As fichas da Receita "_s + chave + u" estão em Vínculos com códigos do TCE diferentes; "
                u"o arquivo leva o da primeira ficha, "_s + vinculo + u"."_s,
                u"Acerte o Vínculo das Fichas da Receita "_s + chave + u" ou o código do TCE do vínculo em \"Vinculo VED/EV\"."_s);
}

// The entity flags are fixed here: RECEIT and the 9000 check filtered, RECALP and the budget check
// not.
QStringList instrucoesConferenciasReceita(qint64 entidade, int ateMes)
{
    return {semReceita(u"RECEIT"_s, u"VAREC"_s, ateMes, entidade, true),
            semReceita(u"RECALP"_s, u"VALOR"_s, ateMes, entidade, false),
            deducoesSemCodigo(ateMes, entidade), receitas9000(ateMes, entidade, true),
            orcamentoSemReceita(entidade, false)};
}

} // namespace vedev
