/*
 * Builds the agreements file of the remittance. A static definition ties each XML element to a
 * column of the main statement, and gera walks that statement, posting one record per agreement
 * with a positive value. After a complete walk, a second statement reports the agreements that the
 * main query's inner joins leave out, or whose link lacks a court code, as blocking messages; only
 * then is the file finalized. In the budget reference neither statement is run and the file is
 * finalized with zero. Both statements come from the same builders that instrucoes lists, so the
 * listed SQL matches what gera runs.
 */
#include "files/structure/Convenio.h"
#include "generator/core/ConferenciaRecusada.h"

#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kCorrecaoFornecedor =
    u"Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\" e efetue o acerto."_s;
const QString kCorrecaoVinculo = u"Entre no Módulo VED-EV, clique no botão \"Classif.Vinculo\" e efetue o acerto."_s;

// The entity, the two months and the year of the agreement's date.
QString condicaoPeriodo(const ParametrosGeracao &p)
{
    // The year comes from CADCLI.MEXER inside the statement, not from the parameters. The months
    // are compared as quoted strings, and the trailing blank lets callers append ORDER BY or AND
    // directly.
    return u"(A.EMPRESA = "_s + p.Entidade() + u") "_s + u"    AND EXTRACT(MONTH FROM A.DATA) IN ('"_s + p.Mes1()
        + u"', '"_s + p.Mes2() + u"') "_s + u"    AND EXTRACT(YEAR FROM A.DATA) = (SELECT CADCLI.MEXER FROM CADCLI) "_s;
}

QString instrucaoConvenios(const ParametrosGeracao &p)
{
    // The CASE maps types 1, 2, 3 and 8 to participation '1' and anything else, a null type
    // included, to '2'. The partner's document loses its dots, dashes and slashes, so
    // 12.345.678/0001-90 becomes 12345678000190.
    return u"SELECT W.vinculo_tce as idrecursovinculado, a.convenio as numero, a.data,        a.dtpub as iniciovigencia, a.dtvenc fimvigencia,        a.valor, a.valorcontrapartida, replace(replace(replace(b.insmf, '.', ''), '-', ''), '/', '') as cnpj,        case when (a.tipo=1) or (a.tipo=2) or (a.tipo=3) or (a.tipo=8) then '1'        else '2'        end as formaParticipacao     FROM CADCONV A     INNER JOIN DESFOR B ON B.CODIF = A.CODIF     INNER JOIN VINCODIGO W ON W.VINGRUPO = A.VINGRUPO AND W.VINCODIGO = A.VINCODIGO     WHERE     "_s
        + condicaoPeriodo(p) + u"    ORDER BY A.NUMCONV "_s;
}

// The agreements of the same period that the inner joins leave out (partner
// not in DESFOR, resource link not in VINCODIGO) or whose link has no court code.
QString instrucaoIncompletos(const ParametrosGeracao &p)
{
    // The left joins keep every agreement, and A.VALOR > 0 mirrors the value test in gera, so only
    // agreements that would otherwise have been posted are reported.
    return u"SELECT A.CONVENIO, A.NUMCONV, A.CODIF, A.VINGRUPO, A.VINCODIGO, B.CODIF AS FORNECEDOR, "
           "W.VINCODIGO AS VINCULO, W.VINCULO_TCE FROM CADCONV A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF "
           "LEFT JOIN VINCODIGO W ON W.VINGRUPO = A.VINGRUPO AND W.VINCODIGO = A.VINCODIGO WHERE "_s
        + condicaoPeriodo(p)
        + u"AND A.VALOR > 0 AND (B.CODIF IS NULL OR W.VINCODIGO IS NULL OR TRIM(COALESCE(W.VINCULO_TCE, '')) = '') "
          "ORDER BY A.NUMCONV"_s;
}

void logaIncompletos(ArquivoEmAndamento &arquivo)
{
    fazConferencia(arquivo, u"os convênios sem fornecedor ou vínculo cadastrado"_s, [&] {
        db::RecordSet rs = arquivo.execucao().conexao().query(instrucaoIncompletos(arquivo.parametros()));
        for (rs.first(); !rs.eof(); rs.next()) {
            const QString convenio = u"Convênio "_s + rs.text(u"NUMCONV") + u" (Cod:"_s + rs.text(u"CONVENIO") + u")"_s;
            const QString vinculo = rs.text(u"VINGRUPO") + u"."_s + rs.text(u"VINCODIGO");
            // A single row may raise both a missing-partner message and a link message.
            if (rs.value(u"FORNECEDOR").isNull()) {
                arquivo.LOG(Gravidade::Impeditivo,
                            convenio + u" com Fornecedor (Cod:"_s + rs.text(u"CODIF")
                                + u") não cadastrado: o convênio não foi enviado!!!"_s,
                            kCorrecaoFornecedor);
            }
            if (rs.value(u"VINCULO").isNull()) {
                arquivo.LOG(Gravidade::Impeditivo,
                            convenio + u" com Vinculo "_s + vinculo + u" não cadastrado: o convênio não foi enviado!!!"_s,
                            u"Entre no Módulo Contas, no cadastro do Convênio, informe um Vinculo cadastrado."_s);
            } else if (rs.text(u"VINCULO_TCE").trimmed().isEmpty()) {
                arquivo.LOG(Gravidade::Impeditivo,
                            u"Vinculo "_s + vinculo + u" sem informação do vinculo do VED-EV!!!"_s, kCorrecaoVinculo);
            }
        }
    });
}

// The budget's period is its first day, before any execution: the budget
// remittance carries no agreement (each one goes with the bimester of its
// date), and the statement, whose months would be empty, is not sent.
void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = arquivo.parametros();
    if (p.referencia.ehOrcamento()) {
        execucao.visao().mostraBarraLinha(0);
        arquivo.finaliza(0);
        return;
    }
    // The entity already sits in the WHERE clause built by condicaoPeriodo; the flag is false
    // here, where Credor passes p.filtraEntidade.
    db::Cursor &geral = arquivo.SQL(instrucaoConvenios(p), false);
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        const db::Value &valor = l.valor(u"Valor");
        // A null or non-positive value leaves the row unposted; instrucaoIncompletos excludes the
        // same rows through A.VALOR > 0.
        if (valor.isNull() || valor.toDecimal().units <= 0)
            return;
        arquivo.preencheRegistro(l);
        arquivo.posta();
    });
    // An incomplete walk returns without running the check and without finalizing.
    if (!completo)
        return;
    logaIncompletos(arquivo);
    arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoConvenio()
{
    // Built once, on the first call, and shared by every later call; gera and instrucoes receive
    // the same parameters and so build the same two statements.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Convenio"_s,
        .arquivo = u"Convenio.xml"_s,
        .campos = {
            {.elemento = u"idRecurdoVinculado"_s, .largura = 9, .formato = Formato::Inteiro, .coluna = u"idrecursovinculado"_s},
            {.elemento = u"formaParticipacao"_s, .largura = 1, .formato = Formato::Inteiro, .coluna = u"formaParticipacao"_s},
            {.elemento = u"cnpj"_s, .largura = 14, .formato = Formato::Texto, .coluna = u"cnpj"_s},
            {.elemento = u"numero"_s, .largura = 11, .formato = Formato::Inteiro, .coluna = u"numero"_s},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"Data"_s},
            {.elemento = u"inicioVigencia"_s, .largura = 10, .formato = Formato::Data, .coluna = u"iniciovigencia"_s},
            {.elemento = u"finalVigencia"_s, .largura = 10, .formato = Formato::Data, .coluna = u"fimvigencia"_s},
            {.elemento = u"valor"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = u"valor"_s},
            {.elemento = u"valorContrapartida"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = u"valorcontrapartida"_s},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) {
            // Mirrors the early return in gera: the budget reference lists no statement.
            if (p.referencia.ehOrcamento())
                return QStringList{};
            return QStringList{instrucaoConvenios(p), instrucaoIncompletos(p)};
        },
    };
    return definicao;
}

} // namespace vedev
