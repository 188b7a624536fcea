/*
 * Writes the fixed-asset movements of the period. One query joins each movement of type A, B or R
 * to its asset, sector, administrative unit, entity and first linked commitment. `gera` walks the
 * rows, logs any unit without entity or budget unit, then fills and posts a record from the field
 * table. The commitment key and the percentage come from functions instead of columns. With the
 * entity filter on, rows of other entities are skipped, and rows without entity are logged but not
 * written.
 */
#include "files/accounting/BemAtivoImobilizado.h"

#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The court's statement with the entity as an outer join: the check for an
// administrative unit without entity could never fire while an inner join on
// TABEMPRESA removed exactly those rows.
const QString kMovimentos =
    u"SELECT D.EMPRESA_DES AS EMPRESA,        T.CGC AS CODUNDGESTORA,        D.CODIGO_DES,        D.EMPRESA_DES AS CODORGAO,       (D.ORGAO_DES||D.UNIDADE_DES) AS CODUNDORCAMENTARIA,       (P.CODIGO_GRU_PAT||P.CHAPA_PAT) AS NUMERO,        P.DISCR_PAT,        R.NEMPG AS NUMEMPENHO,        EXTRACT(MONTH FROM R.DATAE) AS MESEMPENHO,        EXTRACT(YEAR FROM R.DATAE) AS ANOEMPENHO,        M.DATA_MOV,        M.CODIGO_SET_MOV,        S.NOSET_SET,        M.CODIGO_CPL_MOV,        CAST('02' AS VARCHAR(2)) AS ESTADOBEM,        M.VALOR_MOV,        M.PERCENTUAL_MOV,        CASE          WHEN M.TIPO_MOV = 'A' THEN '01'          WHEN ((M.TIPO_MOV = 'R') AND (M.DEPRECIACAO_MOV = 'S')) THEN '02'          WHEN ((M.TIPO_MOV = 'R') AND (COALESCE(M.DEPRECIACAO_MOV, 'N') <> 'S')) THEN '06'          WHEN M.TIPO_MOV = 'B' THEN '11'        END AS TIPOMOV FROM PT_MOVBEM M    INNER JOIN PT_CADPAT P ON P.CODIGO_PAT = M.CODIGO_PAT_MOV    INNER JOIN PT_CADPATS S ON S.CODIGO_SET = M.CODIGO_SET_MOV    INNER JOIN PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET    LEFT JOIN TABEMPRESA T ON T.EMPRESA = D.EMPRESA_DES    LEFT  JOIN TABUNIDADE U ON D.PODER_DES = U.PODER AND D.ORGAO_DES = U.ORGAO AND D.UNIDADE_DES = U.UNIDADE    LEFT  JOIN DESPES R ON R.PKEMP = (SELECT FIRST 1 E.PKEMP_PTE FROM PT_CADPAT_EMPEN E WHERE E.CODIGO_PAT_PTE = P.CODIGO_PAT ORDER BY E.CODIGO_PTE) WHERE M.TIPO_MOV IN ('A', 'B', 'R') AND (M.DATA_MOV >= '{dtini}' AND M.DATA_MOV <= '{dtfim}') "_s;

// Correction hint shared by both impeditive logs in `gera`.
const QString kCorrecao = u"CORRIJA NO MÓDULO PATRIMONIO, TABELAS, UNIDADES"_s;

QString consulta(const ParametrosGeracao &p)
{
    // Works on a copy, so kMovimentos keeps its placeholders for the next call; `instrucoes`
    // returns this same text, so the listed statement is the one that runs.
    return QString(kMovimentos).replace(u"{dtini}"_s, p.dtiniSql()).replace(u"{dtfim}"_s, p.dtfimSql());
}

// Year, month ("00") and number ("0000000") of a commitment of the fiscal
// year; all zeros for none or one of another year.
QString numeroEmpenho(const LinhaOrigem &l)
{
    const QString ano = l.texto(u"ANOEMPENHO");
    // The comparison is textual: ANOEMPENHO must read exactly as `Ano()` does. A commitment of any
    // other year, or a movement without one (null year from the left join on DESPES), gets 13
    // zeros.
    if (ano.isEmpty() || ano != l.parametros.Ano())
        return u"0000000000000"_s;
    const qint64 mes = l.valor(u"MESEMPENHO").isNull() ? 0 : l.valor(u"MESEMPENHO").toInt();
    const qint64 numero = l.valor(u"NUMEMPENHO").isNull() ? 0 : l.valor(u"NUMEMPENHO").toInt();
    // Year, then month padded to 2, then number padded to 7: month 3 and number 45 give the year
    // followed by 030000045, 13 characters in all. A null month or number counts as 0.
    const QString chave = ano + QString::number(mes).rightJustified(2, u'0') + QString::number(numero).rightJustified(7, u'0');
    return FormataCampo(u"S", chave, 13);
}

QString percentual(const LinhaOrigem &l)
{
    const QString v = FormataCampo(u"V", l.texto(u"PERCENTUAL_MOV"), 15);
    // A zero percentage formatted as 0.00 is written as plain 0; any other value keeps the
    // formatted text.
    return v == u"0.00" ? u"0"_s : v;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = execucao.parametros();
    // The entity filter is applied here so that the movements of a unit
    // without entity are still seen and logged; they are written only where
    // every entity's movements are (the 8th remittance).
    const bool filtra = p.filtraEntidade && p.entidade != 0;
    db::Cursor &geral = arquivo.SQL(consulta(p), false);
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        const QString empresa = l.texto(u"CODORGAO");
        // Only rows known to belong to another entity are dropped here; an empty CODORGAO falls
        // through, so the logs below still run.
        if (filtra && !empresa.isEmpty() && empresa != p.Entidade())
            return;
        const QString unidade = l.texto(u"CODIGO_DES");
        // CODORGAO is the unit's EMPRESA_DES, so this is empty when the unit has no entity set.
        if (empresa.isEmpty()) {
            l.LOG(Gravidade::Impeditivo,
                  u"CAMPO PODER DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: "_s + unidade + u")"_s, kCorrecao);
        }
        // In SQL, ORGAO_DES || UNIDADE_DES is null when either part is null, so a missing organ
        // and a missing unit both land here.
        if (l.texto(u"CODUNDORCAMENTARIA").isEmpty()) {
            l.LOG(Gravidade::Impeditivo,
                  u"CAMPO ORGÃO/UNIDADE DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: "_s + unidade + u")"_s,
                  kCorrecao);
        }
        // Both logs come before this return, so a row without entity is reported even when it is
        // not written.
        if (filtra && empresa.isEmpty())
            return; // whose it is cannot be told: logged, not written into this entity's file
        arquivo.preencheRegistro(l);
        arquivo.posta();
    });
    // A walk that `percorre` does not report as complete leaves the file unfinalized.
    if (completo)
        arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoBemAtivoImobilizado()
{
    // Built on the first call and shared afterwards. NUMERO feeds both numeroRegistroBem and
    // numeroTombamento, ESTADOBEM is the constant '02' from the query, and the Literal fields take
    // their text from their `valor` functions.
    static const DefinicaoArquivo definicao{
        .conjunto = u"BemAtivoImobilizado"_s,
        .arquivo = u"BemAtivoImobilizado.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CODORGAO"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Texto, .coluna = u"CODUNDORCAMENTARIA"_s},
            {.elemento = u"numeroRegistroBem"_s, .largura = 20, .formato = Formato::Inteiro, .tamanho = 15, .coluna = u"NUMERO"_s},
            {.elemento = u"descricao"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"DISCR_PAT"_s},
            {.elemento = u"numeroEmpenho"_s, .largura = 20, .formato = Formato::Literal, .valor = &numeroEmpenho},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA_MOV"_s},
            {.elemento = u"valor"_s, .largura = 15, .formato = Formato::Valor, .coluna = u"VALOR_MOV"_s},
            {.elemento = u"setor"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"NOSET_SET"_s},
            {.elemento = u"numeroTombamento"_s, .largura = 20, .formato = Formato::Inteiro, .tamanho = 15, .coluna = u"NUMERO"_s},
            {.elemento = u"contaContabil"_s, .largura = 20, .formato = Formato::Texto, .tamanho = 17, .coluna = u"CODIGO_CPL_MOV"_s},
            {.elemento = u"estadoBem"_s, .largura = 2, .formato = Formato::Texto, .coluna = u"ESTADOBEM"_s},
            {.elemento = u"alteracaoBemAtivoImobilizado"_s, .largura = 2, .formato = Formato::Texto, .coluna = u"TIPOMOV"_s},
            {.elemento = u"percentual"_s, .largura = 20, .formato = Formato::Literal, .valor = &percentual},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{consulta(p)}; },
    };
    return definicao;
}

} // namespace vedev
