/*
 * Builds the creditors file. A UNION statement brings in the creditors of commitments on ordinary
 * lines in the period and of commitments on carried-over lines of earlier years, one row per
 * creditor and entity. The walk writes each formatted CPF or CNPJ once, with the first row in
 * CODIF, EMPRESA order winning, and checks each creditor's document once; both sets are kept
 * across rows. After a complete walk, a second statement reports commitments whose creditor code
 * is missing from DESFOR, and then the file is finalized. Closing remittances use the date range
 * and only the previous year's carried-over commitments; the others use the two months and every
 * earlier year.
 */
#include "files/structure/Credor.h"
#include "generator/core/ConferenciaRecusada.h"

#include "base/DocumentosBr.h"
#include "format/Formata.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kCorrecao =
    u"Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\" e efetue o acerto."_s;

// Shared head of the main statement: TIPO is the constant '2' for every row, and the WHERE is left
// open so instrucaoCredores can append the ordinary-line condition.
const QString kColunas =
    u"SELECT distinct A.CODIF, C.EMPRESA, D.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.CODTIP, A.INSMF AS CODCREDOR, A.NOME, A.INEST AS INSCRICAOESTADUAL, A.INSCIM AS INSCRICAOMUNICIPAL, A.DTCAD AS DATA, A.ender AS ENDERECO, A.CEPCI AS CIDADE, A.UF, A.CEP, A.TELEF AS FONE, A.FAX, '2' AS TIPO FROM DESFOR A inner JOIN DESPES B ON B.CODIF = A.CODIF INNER JOIN DESDIS C ON C.ficha = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE "_s;

QString anoAnterior(const ParametrosGeracao &p)
{
    return QString::number(p.ano - 1);
}

// The creditors of carried-over lines (the year condition follows).
QString parteRestos()
{
    // Repeats the kColunas columns for the lines with C.EXTRA = 'S' and ends in AND. Because it is
    // a UNION, identical rows from both halves come out once.
    return u"UNION "_s + u"SELECT distinct A.CODIF, C.EMPRESA, "_s + u"D.CGC AS CODUNDGESTORA, "_s
        + u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s
        + u"A.CODTIP, A.INSMF AS CODCREDOR, A.NOME, A.INEST AS INSCRICAOESTADUAL, "_s
        + u"A.INSCIM AS INSCRICAOMUNICIPAL, "_s + u"A.DTCAD AS DATA, "_s + u"A.ender AS ENDERECO, A.CEPCI AS CIDADE, "_s
        + u"A.UF, A.CEP, A.TELEF AS FONE, A.FAX, '2' AS TIPO "_s + u"FROM DESFOR A "_s
        + u"inner JOIN DESPES B ON B.CODIF = A.CODIF "_s + u"INNER JOIN DESDIS C ON C.ficha = B.FICHA "_s
        + u"INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA "_s + u"WHERE C.EXTRA = 'S' AND "_s;
}

bool fechamento(const ParametrosGeracao &p)
{
    return p.referencia.ehSetima() || p.referencia.ehOitava();
}

// The period's commitments on ordinary lines and the carried-over ones of
// earlier years (of the year before in the closing remittances). Ordered so
// that, among creditors sharing a document, the one registered first wins.
QString instrucaoCredores(const ParametrosGeracao &p)
{
    QString s = kColunas;
    if (fechamento(p)) {
        // Closing remittances: ordinary commitments dated from dtini to dtfim, plus carried-over
        // ones dated in the year before p.ano.
        s += u"(C.EXTRA = 'N') AND (B.DATAE >= '"_s + p.dtiniSql() + u"' AND  B.DATAE <= '"_s + p.dtfimSql() + u"') "_s
            + parteRestos() + u"EXTRACT(YEAR FROM B.DATAE) IN ('"_s + anoAnterior(p) + u"') "_s;
    } else {
        // Other remittances: ordinary commitments whose month is Mes1 or Mes2, plus carried-over
        // ones dated in any year up to the one before p.ano.
        s += u"C.EXTRA = 'N' AND EXTRACT(MONTH FROM B.DATAE) IN ('"_s + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s
            + parteRestos() + u"EXTRACT(YEAR FROM B.DATAE) <= ('"_s + anoAnterior(p) + u"') "_s;
    }
    // ORDER BY 1, 2 sorts by CODIF and then by entity.
    return s + u"ORDER BY 1, 2"_s;
}

// The same commitments whose creditor the inner join with DESFOR loses.
QString instrucaoSemCadastro(const ParametrosGeracao &p)
{
    const QString periodo = fechamento(p)
        ? u"(B.DATAE >= '"_s + p.dtiniSql() + u"' AND B.DATAE <= '"_s + p.dtfimSql() + u"')"_s
        : u"EXTRACT(MONTH FROM B.DATAE) IN ('"_s + p.Mes1() + u"', '"_s + p.Mes2() + u"')"_s;
    const QString restos = fechamento(p) ? u"EXTRACT(YEAR FROM B.DATAE) = "_s + anoAnterior(p)
                                         : u"EXTRACT(YEAR FROM B.DATAE) <= "_s + anoAnterior(p);
    // The LEFT JOIN with A.CODIF IS NULL keeps only commitments naming a code absent from DESFOR.
    // Grouping by entity and code, with MIN(NEMPG), reports each pair once with its lowest
    // commitment number.
    return u"SELECT C.EMPRESA, B.CODIF, MIN(B.NEMPG) AS NEMPG FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
           "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA LEFT JOIN DESFOR A ON A.CODIF = B.CODIF "
           "WHERE B.CODIF IS NOT NULL AND A.CODIF IS NULL AND ((C.EXTRA = 'N' AND "_s
        + periodo + u") OR (C.EXTRA = 'S' AND "_s + restos + u")) GROUP BY C.EMPRESA, B.CODIF ORDER BY 1, 2"_s;
}

bool pessoaFisica(const LinhaOrigem &l)
{
    return l.texto(u"codtip") == u"02";
}

QString identificador(const LinhaOrigem &l)
{
    // Type 02 is formatted to 11 characters and every other type, an empty one included, to 14;
    // this string is both the deduplication key and idCredor.
    return FormataCampo(u"I", l.texto(u"codcredor"), pessoaFisica(l) ? 11 : 14);
}

QString doFornecedor(const LinhaOrigem &l)
{
    return u"do Fornecedor "_s + l.texto(u"nome") + u" (Cod:"_s + l.texto(u"codif") + u") "_s;
}

// The document checks of one creditor; an empty or alphanumeric document is
// reported for every creditor that holds one, also when its record gives way
// to an earlier creditor with the same identifier.
void confereDocumento(const LinhaOrigem &l, const QString &identificador)
{
    // The checks run in order and log at most one message. An empty document stops at once. For
    // type 01, a valid alphanumeric CNPJ is refused, while letters or bad check digits mark it
    // invalid. Type 02 checks the CPF digits. Digits are tested on the formatted identifier and
    // letters on the raw document; any other type is not checked.
    const QString documento = l.texto(u"codcredor");
    if (documento.trimmed().isEmpty()) {
        l.LOG(Gravidade::Impeditivo, u"CPF/CNPJ "_s + doFornecedor(l) + u"não pode ser vazio!!!"_s, kCorrecao);
        return;
    }
    const QString tipo = l.texto(u"codtip");
    if (tipo == u"01") {
        if (cnpjAlfanumericoValido(documento)) {
            l.LOG(Gravidade::Impeditivo,
                  u"CNPJ alfanumérico "_s + doFornecedor(l)
                      + u"não pode ser enviado: o campo idCredor do arquivo só aceita números!!!"_s,
                  kCorrecao);
        } else if (temLetra(documento) || !cnpjValido(identificador)) {
            l.LOG(Gravidade::Impeditivo, u"CNPJ "_s + doFornecedor(l) + u"Inválido!!!"_s, kCorrecao);
        }
    } else if (tipo == u"02" && !cpfValido(identificador)) {
        l.LOG(Gravidade::Impeditivo, u"CPF "_s + doFornecedor(l) + u"Inválido!!!"_s, kCorrecao);
    }
}

bool sempreAvisado(const LinhaOrigem &l)
{
    const QString documento = l.texto(u"codcredor");
    // True exactly in the cases where confereDocumento is sure to log: an empty document, or a
    // type 01 document containing a letter, which always falls into one of its two CNPJ branches.
    return documento.trimmed().isEmpty() || (l.texto(u"codtip") == u"01" && temLetra(documento));
}

// Filled only when the column holds something; otherwise an empty element.
ValorCampo seInformado(const char16_t *coluna, int tamanho)
{
    // The callers below pass string literals, whose storage lasts for the whole program, so the
    // lambda can keep the pointer.
    return [coluna, tamanho](const LinhaOrigem &l) {
        const QString bruto = l.texto(QStringView(coluna));
        return bruto.isEmpty() ? QString() : FormataCampo(u"I", bruto, tamanho);
    };
}

void logaSemCadastro(ArquivoEmAndamento &arquivo)
{
    fazConferencia(arquivo, u"os fornecedores de empenhos sem cadastro"_s, [&] {
        const ParametrosGeracao &p = arquivo.parametros();
        db::RecordSet rs = arquivo.execucao().conexao().query(instrucaoSemCadastro(p));
        // Rows are filtered by entity only when filtering is requested and an entity is chosen;
        // EMPRESA is compared as text with Entidade().
        const bool filtra = p.filtraEntidade && p.entidade != 0;
        for (rs.first(); !rs.eof(); rs.next()) {
            if (filtra && rs.text(u"EMPRESA") != p.Entidade())
                continue;
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Fornecedor (Cod:"_s + rs.text(u"CODIF") + u") do empenho "_s + rs.text(u"NEMPG") + u" (entidade "_s
                            + rs.text(u"EMPRESA") + u") não está cadastrado: o credor não foi enviado!!!"_s,
                        kCorrecao);
        }
    });
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const ParametrosGeracao &p = arquivo.parametros();
    db::Cursor &geral = arquivo.SQL(instrucaoCredores(p), p.filtraEntidade);
    QSet<QString> escritos; // cdstemp: the identifiers already in the file
    QSet<QString> avisados; // creditors (CODIF) whose document was already checked
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &l) {
        const QString id = identificador(l);
        const QString codif = l.texto(u"codif");
        // A repeated identifier, such as the same creditor on lines of two entities, writes no
        // record. Its document is still checked, but only when that check is sure to report, and
        // only once per CODIF.
        if (escritos.contains(id)) {
            if (sempreAvisado(l) && !avisados.contains(codif)) {
                avisados.insert(codif);
                confereDocumento(l, id);
            }
            return;
        }
        escritos.insert(id);
        arquivo.preencheRegistro(l);
        // Each creditor's document is checked once, however many entities list it.
        if (!avisados.contains(codif)) {
            avisados.insert(codif);
            confereDocumento(l, id);
        }
        arquivo.posta();
    });
    if (!completo)
        return;
    // Runs only after a complete walk, just before finalizing.
    logaSemCadastro(arquivo);
    arquivo.finaliza();
}

QString vazio(const LinhaOrigem &)
{
    // Returns an empty string for every row, so both inscription elements go out empty whatever
    // the statement selects.
    return QString();
}

} // namespace

const DefinicaoArquivo &arquivoCredor()
{
    // Built once on the first call; idCredor, cep, fone and fax come from functions instead of
    // columns.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Credor"_s,
        .arquivo = u"Credor.xml"_s,
        .campos = {
            {.elemento = u"idCredor"_s, .largura = 14, .formato = Formato::Literal, .valor = &identificador},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
            {.elemento = u"inscricaoEstadual"_s, .largura = 15, .formato = Formato::Texto, .valor = &vazio},
            {.elemento = u"inscricaoMunicipal"_s, .largura = 15, .formato = Formato::Texto, .valor = &vazio},
            {.elemento = u"endereco"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"Endereco"_s},
            {.elemento = u"cidade"_s, .largura = 50, .formato = Formato::Texto, .coluna = u"Cidade"_s},
            {.elemento = u"uf"_s, .largura = 2, .formato = Formato::Texto, .coluna = u"UF"_s},
            {.elemento = u"cep"_s, .largura = 8, .formato = Formato::Literal, .valor = seInformado(u"CEP", 8)},
            {.elemento = u"fone"_s, .largura = 10, .formato = Formato::Literal, .valor = seInformado(u"FONE", 10)},
            {.elemento = u"fax"_s, .largura = 10, .formato = Formato::Literal, .valor = seInformado(u"FAX", 10)},
            {.elemento = u"tipo"_s, .largura = 1, .formato = Formato::Inteiro, .coluna = u"TIPO"_s},
            {.elemento = u"numeroRegistro"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"CODIF"_s},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) {
            // Both statements are listed for every reference, budget included.
            return QStringList{instrucaoCredores(p), instrucaoSemCadastro(p)};
        },
    };
    return definicao;
}

} // namespace vedev
