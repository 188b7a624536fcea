/*
 * Produces LeiOrcamentaria.xml from one row that gathers the latest PPA, LDO, budget and plan
 * change laws, and checks that row. The definition supplies the statement through consulta and the
 * row check through confere. confere logs each blank date as a blocking problem with the screen
 * where it is filled, then runs a separate count query and flags every law kind registered more
 * than once, naming the law that was sent. The three credit operation percentages are constant
 * zeros in the statement and complementacao is always null.
 */
#include "files/structure/LeiOrcamentaria.h"
#include "generator/core/ConferenciaRecusada.h"

#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// One row, for the suite's main entity. A law registered twice would make a
// single-row subselect end the whole run: each one takes the latest row
// (highest CODLEI; for PARAMORC the latest law date), the same row for all
// its columns, and the duplicate is logged.
const QString kLeis =
    u"SELECT (SELECT Z.CGC FROM TABEMPRESA Z WHERE Z.EMPRESA = A.EMPRESA) AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "
    "(SELECT FIRST 1 Z.LEI FROM PPA_CADASTRO Z WHERE Z.MODULO = 'PPA' ORDER BY Z.CODLEI DESC) AS NUMLEIPPA, "
    "(SELECT FIRST 1 Z.DTLEI FROM PPA_CADASTRO Z WHERE Z.MODULO = 'PPA' ORDER BY Z.CODLEI DESC) AS DATALEIPPA, "
    "(SELECT FIRST 1 Z.DTPUBL FROM PPA_CADASTRO Z WHERE Z.MODULO = 'PPA' ORDER BY Z.CODLEI DESC) AS DATAPUBLEIPPA,  "
    "(SELECT FIRST 1 Z.LEI FROM PPA_CADASTRO Z WHERE Z.MODULO = 'LDO' ORDER BY Z.CODLEI DESC) AS NUMLDO, "
    "(SELECT FIRST 1 Z.DTLEI FROM PPA_CADASTRO Z WHERE Z.MODULO = 'LDO' ORDER BY Z.CODLEI DESC) AS DATALDO, "
    "(SELECT FIRST 1 Z.DTPUBL FROM PPA_CADASTRO Z WHERE Z.MODULO = 'LDO' ORDER BY Z.CODLEI DESC) AS DATAPUBLDO,  "
    "(SELECT FIRST 1 Z.LEI FROM PARAMORC Z ORDER BY Z.DTLEI DESC NULLS LAST, Z.LEI DESC) AS NUMLOA, "
    "(SELECT FIRST 1 Z.DTLEI FROM PARAMORC Z ORDER BY Z.DTLEI DESC NULLS LAST, Z.LEI DESC) AS DATALOA, "
    "(SELECT FIRST 1 Z.DTPUBLICACAO FROM PARAMORC Z ORDER BY Z.DTLEI DESC NULLS LAST, Z.LEI DESC) AS DATAPUBLOA,  "
    "(SELECT FIRST 1 Z.PERCE FROM PARAMORC Z ORDER BY Z.DTLEI DESC NULLS LAST, Z.LEI DESC) AS PERCCREDITOADICIONAL, "
    "0 AS PERCOPCREDITOANTECIPACAO, 0 AS PERCOPCREDITOINTERNO, 0 AS PERCOPCREDITOEXTERNO,  "
    "(SELECT FIRST 1 Z.LEI FROM PPA_CADASTRO Z WHERE Z.MODULO = 'ALT' ORDER BY Z.CODLEI DESC) AS NUMLEIALTERACAOPPA, "
    "(SELECT FIRST 1 Z.DTPUBL FROM PPA_CADASTRO Z WHERE Z.MODULO = 'ALT' ORDER BY Z.CODLEI DESC) AS DATAPUBLEIALTERACAOPPA, "
    "A.EMPRESA FROM CADCLI A"_s;

// RDB$DATABASE is Firebird's one-row system table, so the counts always come back as exactly one
// row; PARAMORC is counted without a module filter, as kLeis reads it.
const QString kDuplicadas =
    u"SELECT (SELECT COUNT(*) FROM PPA_CADASTRO Z WHERE Z.MODULO = 'PPA') AS LEISPPA, "
    "(SELECT COUNT(*) FROM PPA_CADASTRO Z WHERE Z.MODULO = 'LDO') AS LEISLDO, "
    "(SELECT COUNT(*) FROM PARAMORC Z) AS LEISLOA FROM RDB$DATABASE"_s;

// Correction texts shared by the checks of the same law kind, for both blank dates and duplicates.
const QString kCorrecaoPpa =
    u"Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Lei do PPA\"> Preencha os Campo Necessários!"_s;
const QString kCorrecaoLdo =
    u"Entre no Módulo PPA/LDO, em \"Programas LDO\" acesse \"Lei LDO\"> Preencha os Campo Necessários!"_s;
const QString kCorrecaoLoa =
    u"Entre no Módulo Orçamento, em \"Parâmetros\" acesse \"Orçamentário\"> Preencha os Campo Necessários!"_s;

// Only text that is blank after trimming counts as missing; a filled value is not checked further
// for being a valid date.
void confereData(const LinhaOrigem &l, QStringView coluna, const QString &problema, const QString &correcao)
{
    if (l.texto(coluna).trimmed().isEmpty())
        l.LOG(Gravidade::Impeditivo, problema, correcao);
}

// qtd must already be on its single row. Zero or one law of a kind logs nothing; e.g. LEISPPA = 3
// with NumLeiPPA "123" logs "Existem 3 Leis do PPA cadastradas: foi enviada a Lei 123,
// Inválido!!!".
void confereDuplicada(const LinhaOrigem &l, const db::RecordSet &qtd, QStringView contagem, const QString &descricao,
                      QStringView coluna, const QString &correcao)
{
    const qint64 n = qtd.value(contagem).toInt();
    if (n > 1)
        l.LOG(Gravidade::Impeditivo,
              u"Existem "_s + QString::number(n) + u" "_s + descricao + u" cadastradas: foi enviada a Lei "_s
                  + l.texto(coluna) + u", Inválido!!!"_s,
              correcao);
}

// Each check is independent of the others, so one row can log several blank dates, and the order
// here is the order of the logged entries.
void confere(const LinhaOrigem &l)
{
    confereData(l, u"DataLeiPPA", u"O Campo Data Lei PPA não foi preenchido corretamente!, Inválido!!!"_s, kCorrecaoPpa);
    confereData(l, u"DataLDO", u"O Campo Data LDO não foi preenchido corretamente!, Inválido!!!"_s, kCorrecaoLdo);
    confereData(l, u"DataPubLDO", u"O Campo Data de Publicação LDO não foi preenchido corretamente!, Inválido!!!"_s,
                kCorrecaoLdo);
    confereData(l, u"DataLOA", u"O Campo Data LOA não foi preenchido corretamente!, Inválido!!!"_s, kCorrecaoLoa);
    // Without any plan change law there is no publication date to fill in.
    if (!l.texto(u"NumLeiAlteracaoPPA").trimmed().isEmpty()) {
        confereData(l, u"DataPubLeiAlteracaoPPA",
                    u"O Campo Data de Publicação da Alteração do PPA não foi preenchido corretamente!, Inválido!!!"_s,
                    u"Entre no Módulo PPA/LDO, em \"Alterações\" acesse \"Cad. Lei\"> Preencha os Campo Necessários!"_s);
    }
    // The PPA publication date is checked after the plan change law, not next to the other PPA
    // fields.
    confereData(l, u"DataPubLeiPPA", u"O Campo Data de Publicação da Lei PPA não foi preenchido corretamente!, Inválido!!!"_s,
                kCorrecaoPpa);

    // The duplicate counts run inside fazConferencia under the label given, while the date checks
    // above only read the row itself.
    fazConferencia(l.arquivo, u"as leis cadastradas em duplicidade"_s, [&] {
        // The counts are not columns of kLeis, so they are asked of the run's connection rather
        // than read from the row.
        db::RecordSet qtd = l.arquivo.execucao().conexao().query(kDuplicadas);
        // Moves to the single row before confereDuplicada reads its values.
        qtd.first();
        confereDuplicada(l, qtd, u"LEISPPA", u"Leis do PPA"_s, u"NumLeiPPA", kCorrecaoPpa);
        confereDuplicada(l, qtd, u"LEISLDO", u"Leis de Diretrizes Orçamentárias"_s, u"NumLDO", kCorrecaoLdo);
        confereDuplicada(l, qtd, u"LEISLOA", u"Leis Orçamentárias"_s, u"NumLOA", kCorrecaoLoa);
    });
}

// Value of complementacao: always a null QString, whatever the row holds.
QString vazio(const LinhaOrigem &)
{
    return QString();
}

} // namespace

const DefinicaoArquivo &arquivoLeiOrcamentaria()
{
    // Each field reads a column alias of kLeis by the name given; percentualCreditoAdicional comes
    // from PERCE of the latest budget parameters, and instrucoes lists both the row statement and
    // the duplicate counts.
    static const DefinicaoArquivo definicao{
        .conjunto = u"LeisOrcamentarias"_s,
        .arquivo = u"LeiOrcamentaria.xml"_s,
        .campos = {
            {.elemento = u"complementacao"_s, .largura = 255, .formato = Formato::Texto, .valor = &vazio},
            {.elemento = u"numeroLeiPpa"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NumLeiPPA"_s},
            {.elemento = u"dataLeiPpa"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataLeiPPA"_s},
            {.elemento = u"numeroLdo"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NumLDO"_s},
            {.elemento = u"dataLdo"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataLDO"_s},
            {.elemento = u"dataPublicacaoLdo"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataPubLDO"_s},
            {.elemento = u"numeroLoa"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NumLOA"_s},
            {.elemento = u"dataLoa"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataLOA"_s},
            {.elemento = u"dataPublicacaoLoa"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataPubLOA"_s},
            {.elemento = u"percentualCreditoAdicional"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"PercCreditoAdicional"_s},
            {.elemento = u"percentualCreditoAntecipacao"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"PercOPCreditoAntecipacao"_s},
            {.elemento = u"percentualCreditoInterno"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"PercOPCreditoInterno"_s},
            {.elemento = u"percentualCreditoExterno"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"PercOPCreditoExterno"_s},
            {.elemento = u"numeroLeiAlteracaoPpa"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NumLeiAlteracaoPPA"_s},
            {.elemento = u"dataPublicacaoLeiAlteracaoPpa"_s, .largura = 20, .formato = Formato::Data, .tamanho = 10, .coluna = u"DataPubLeiAlteracaoPPA"_s},
            {.elemento = u"dataPublicacaoLeiPpa"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataPubLeiPPA"_s},
        },
        .consulta = [](const ParametrosGeracao &) { return Consulta{kLeis, true}; },
        .confere = &confere,
        .instrucoes = [](const ParametrosGeracao &) { return QStringList{kLeis, kDuplicadas}; },
    };
    return definicao;
}

} // namespace vedev
