/*
 * Builds the allocation changes file. The main statement yields one row per non-zero change of the
 * period, and each row is filled, checked for a blank resource code or change type, and posted.
 * After a complete walk, a second statement reports the changes whose decree is null or absent
 * from CADDECRETO, which the main inner join drops, and then the file is finalized. Closing
 * remittances select by the dtini to dtfim range and filter by entity only when filtraEntidade is
 * set; the others select by the two months of the CADCLI.MEXER year and always request the entity
 * filter.
 */
#include "files/structure/DecretoAlteracaoOrcamentaria.h"
#include "generator/core/ConferenciaRecusada.h"

#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Correction text shared by the change-type check and the missing-decree report.
const QString kCorrecao =
    u"Entre no Módulo Contas, em \"Despesa\" acesse \"Manutenção de Dotação\" sub-item \"Suplementação/Remanejamento\"> Preencha os Campo Necessários!"_s;

bool fechamento(const ParametrosGeracao &p)
{
    return p.referencia.ehSetima() || p.referencia.ehOitava();
}

// Every non-zero change of the period on the entity's lines, in entry order,
// with the court's change type worked out by the statement.
const QString kAlteracoes = u"SELECT B.EMPRESA, C.CGC AS CODUNDGESTORA,B.VINGRUPO, B.VINCODIGO, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.EMPRESA AS CODORGAO, B.ORGAO||B.UNIDADE AS CODUNDORCAMENTARIA, B.FUNCAO AS CODFUNCAO, B.SUBFUNCAO AS CODSUBFUNCAO, B.PROGRAMA AS CODPROGRAMA, B.PROJATIV AS CODPROJATIVIDADE, B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO||B.DESDOBRO||'000000000' AS CODRUBRICA, coalesce(D.vinculo_tce, '001000000') AS CODRECVINCULADO, A.DECRETO AS NUMDOCUMENTO, A.DTLAN AS DATADOCUMENTO, A.DTLAN AS DATAALTERACAO, A.NLANC AS NUMALTERACAO, CASE WHEN B.CREDITO = 'EX' THEN '11' WHEN B.DOTAC > 0 AND IE in (3,5) then '01' WHEN B.DOTAC > 0 AND IE in (2) then '02' WHEN B.DOTAC > 0 AND A.VALOR > 0 AND IE in (1) then '03' WHEN B.DOTAC > 0 AND IE in (4) then '04' WHEN B.DOTAC = 0 AND IE in (3,5) then '05' WHEN B.DOTAC = 0 AND IE in (2) then '06' WHEN B.DOTAC = 0 AND A.VALOR > 0 AND IE in (1) then '07' WHEN B.DOTAC = 0 AND IE in (4) then '08' WHEN A.VALOR < 0 THEN '09' WHEN A.IE IN (8,9) THEN 13 END AS TIPOALTERACAO, CASE WHEN A.VALOR < 0 THEN A.VALOR * -1 ELSE A.VALOR END AS VALORALTERACAO FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA LEFT JOIN VINCODIGO D ON D.VINGRUPO = B.VINGRUPO AND D.VINCODIGO = B.VINCODIGO INNER JOIN CADDECRETO E ON E.decreto = A.decreto WHERE     "_s;

QString instrucaoAlteracoes(const ParametrosGeracao &p)
{
    // Both branches drop zero values and order by entry number; the closing branch needs no year
    // test, since the date range bounds it.
    if (fechamento(p)) {
        return kAlteracoes + u"(A.DTLAN >= '"_s
            + p.dtiniSql()
            + u"' AND A.DTLAN <= '"_s
            + p.dtfimSql()
            + u"') "_s
            + u"AND (A.VALOR <> 0) "_s
            + u"ORDER BY A.NLANC"_s;
    }
    return kAlteracoes + u"EXTRACT(MONTH FROM A.DTLAN) IN ('"_s
        + p.Mes1()
        + u"', '"_s
        + p.Mes2()
        + u"') "_s
        + u"AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) "_s
        + u"AND A.VALOR <> 0 "_s
        + u"ORDER BY A.NLANC"_s;
}

// The same changes whose decree the inner join with CADDECRETO loses.
QString instrucaoSemDecreto(const ParametrosGeracao &p)
{
    // The same two period conditions as in instrucaoAlteracoes, each ending in a blank so that AND
    // can follow.
    const QString periodo = fechamento(p)
        ? QString(u"(A.DTLAN >= '"_s + p.dtiniSql() + u"' AND A.DTLAN <= '"_s + p.dtfimSql() + u"') "_s)
        : QString(u"EXTRACT(MONTH FROM A.DTLAN) IN ('"_s + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s
                  + u"AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) "_s);
    // A null A.DECRETO never joins either, so it also lands here, and logaSemDecreto words the two
    // cases differently.
    return u"SELECT B.EMPRESA, A.NLANC, A.FICHA, A.DECRETO FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
           "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA LEFT JOIN CADDECRETO E ON E.DECRETO = A.DECRETO "
           "WHERE E.DECRETO IS NULL AND "_s
        + periodo + u"AND (A.VALOR <> 0) ORDER BY A.NLANC"_s;
}

bool filtro(const ParametrosGeracao &p)
{
    // The same flag serves the main cursor and the missing-decree report, so both narrow to the
    // entity in the same cases.
    return fechamento(p) ? p.filtraEntidade : true;
}

// Right after the resource code is filled, then the change type.
void confere(const LinhaOrigem &l)
{
    // A missing link already came back from the statement's COALESCE as a fixed code, so this only
    // fires when an empty court code is stored.
    if (l.texto(u"CODRECVINCULADO").isEmpty()) {
        l.LOG(Gravidade::Impeditivo,
              u"Vinculo "_s + l.texto(u"vingrupo") + u"."_s + l.texto(u"vincodigo")
                  + u" sem informação do vinculo do VED-EV!!!"_s,
              u"Entre no Módulo VED-EV, clique no botão \"Classif.Vinculo\" e efetue o acerto."_s);
    }
    // A change that fits none of the court's types would go out with an empty type.
    if (l.texto(u"TipoAlteracao").trimmed().isEmpty()) {
        l.LOG(Gravidade::Impeditivo,
              u"Alteração Orçamentária "_s + l.texto(u"NumAlteracao") + u" do Decreto "_s + l.texto(u"NumDocumento")
                  + u" sem Tipo de Alteração do VED-EV (tipo do lançamento ou dotação da ficha fora das regras)!!!"_s,
              kCorrecao);
    }
}

void logaSemDecreto(ArquivoEmAndamento &arquivo)
{
    fazConferencia(arquivo, u"as alterações orçamentárias sem decreto cadastrado"_s, [&] {
        const ParametrosGeracao &p = arquivo.parametros();
        db::RecordSet rs = arquivo.execucao().conexao().query(instrucaoSemDecreto(p));
        // The report also needs a chosen entity: with entidade 0, every row is reported.
        const bool filtra = filtro(p) && p.entidade != 0;
        for (rs.first(); !rs.eof(); rs.next()) {
            if (filtra && rs.text(u"EMPRESA") != p.Entidade())
                continue;
            // A null decree and a decree number missing from CADDECRETO get different wording.
            const QString decreto = rs.value(u"DECRETO").isNull() ? u"sem Decreto"_s
                                                                 : u"com o Decreto "_s + rs.text(u"DECRETO") + u" não cadastrado"_s;
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Alteração Orçamentária "_s + rs.text(u"NLANC") + u" da ficha "_s + rs.text(u"FICHA") + u" "_s + decreto
                            + u": não foi enviada!!!"_s,
                        kCorrecao);
        }
    });
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = arquivo.parametros();
    db::Cursor &geral = arquivo.SQL(instrucaoAlteracoes(p), filtro(p));
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        // Every row is posted, even one that confere has flagged.
        arquivo.preencheRegistro(l);
        confere(l);
        arquivo.posta();
    });
    // An incomplete walk skips the decree report and finalization.
    if (!completo)
        return;
    logaSemDecreto(arquivo);
    arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoDecretoAlteracaoOrcamentaria()
{
    // Built once on the first call and shared by later calls.
    static const DefinicaoArquivo definicao{
        .conjunto = u"AlteracaoDotacao"_s,
        .arquivo = u"DecretoAlteracaoOrcamentaria.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodOrgao"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Texto, .coluna = u"CodUndOrcamentaria"_s},
            {.elemento = u"idFuncao"_s, .largura = 2, .formato = Formato::Texto, .coluna = u"CodFuncao"_s},
            {.elemento = u"idSubFuncao"_s, .largura = 3, .formato = Formato::Texto, .coluna = u"CodSubFuncao"_s},
            {.elemento = u"idPrograma"_s, .largura = 4, .formato = Formato::Texto, .coluna = u"CodPrograma"_s},
            {.elemento = u"idProjetoAtividade"_s, .largura = 4, .formato = Formato::Texto, .coluna = u"CodProjAtividade"_s},
            {.elemento = u"idRubricaDespesa"_s, .largura = 17, .formato = Formato::Texto, .tamanho = 16, .coluna = u"CodRubrica"_s},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Texto, .coluna = u"CODRECVINCULADO"_s},
            {.elemento = u"numeroDocumento"_s, .largura = 5, .formato = Formato::Texto, .coluna = u"NumDocumento"_s},
            {.elemento = u"dataDocumento"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataDocumento"_s},
            {.elemento = u"dataAlteracao"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataAlteracao"_s},
            {.elemento = u"numeroAlteracao"_s, .largura = 5, .formato = Formato::Texto, .coluna = u"NumAlteracao"_s},
            // Formatted to five, the field keeps two.
            {.elemento = u"tipoAlteracao"_s, .largura = 2, .formato = Formato::Texto, .tamanho = 5, .coluna = u"TipoAlteracao"_s},
            {.elemento = u"valorAlteracao"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 2, .coluna = u"ValorAlteracao"_s},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) {
            // Both statements are listed for every reference.
            return QStringList{instrucaoAlteracoes(p), instrucaoSemDecreto(p)};
        },
    };
    return definicao;
}

} // namespace vedev
