/*
 * Builds the single InfoRemessa.xml header record: managing unit CNPJ, bimester, year, period
 * dates, generation date and a fixed system code. Instead of a generic statement-driven pass, gera
 * reads the entity row, fills and posts one record, logs a blocking problem when the CNPJ is
 * missing, and finalises only when the in-progress file advances. The period comes from the
 * generation parameters and collapses to 1 January of the year for the budget reference.
 */
#include "files/structure/InfoRemessa.h"

#include "base/TextoBr.h"
#include "generator/core/ArquivoEmAndamento.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kEntidades = u"SELECT B.EMPRESA, B.CGC FROM TABEMPRESA B"_s;

// For the budget reference start and end are the same day, e.g. year 2024 gives "01/01/2024" for
// both; otherwise the parameters' own start date is used.
QString inicio(const LinhaOrigem &l)
{
    const ParametrosGeracao &p = l.parametros;
    return p.referencia.ehOrcamento() ? u"01/01/"_s + p.Ano() : p.dtini();
}

QString fim(const LinhaOrigem &l)
{
    const ParametrosGeracao &p = l.parametros;
    return p.referencia.ehOrcamento() ? u"01/01/"_s + p.Ano() : p.dtfim();
}

// True both when no entity row came back (eof) and when cgc is blank after trimming, so an empty
// entity table counts as a missing CNPJ.
bool semCnpj(const LinhaOrigem &l)
{
    return l.linha.eof() || l.texto(u"cgc").trimmed().isEmpty();
}

// Without a CNPJ the record still goes out, with the identifier all zeros.
QString identificador(const LinhaOrigem &l)
{
    // Trimming is only for the test: a CNPJ that is present goes out as read, with any surrounding
    // spaces.
    return semCnpj(l) ? u"00000000000000"_s : l.texto(u"cgc");
}

// The record is filled and posted before the CNPJ check, so it is written with the zero identifier
// even when the blocking problem is logged.
void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    db::Cursor &geral = arquivo.SQL(kEntidades, true);
    // The chosen entity's row; with entity 0 every row comes and the first is used.
    geral.next();
    // The row is wrapped with the run parameters; when the cursor held no row, semCnpj sees eof
    // and identificador supplies the zero identifier.
    const LinhaOrigem linha = arquivo.linha(geral.row());
    arquivo.preencheRegistro(linha);
    arquivo.posta();
    if (semCnpj(linha)) {
        arquivo.LOG(Gravidade::Impeditivo, u"O Campo CNPJ não foi encontrado!, Inválido!!!"_s,
                    u"Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"_s);
    }
    if (arquivo.avanca())
        arquivo.finaliza();
}

} // namespace

const DefinicaoArquivo &arquivoInfoRemessa()
{
    // instrucoes reports kEntidades, the only statement gera sends; the bimester field is an
    // integer of size 1 taken from the parameters.
    static const DefinicaoArquivo definicao{
        .conjunto = u"InfoRemessa"_s,
        .arquivo = u"InfoRemessa.xml"_s,
        .campos = {
            {.elemento = u"idUnidadeGestora"_s, .largura = 14, .formato = Formato::Inteiro, .valor = &identificador},
            {.elemento = u"bimestre"_s, .formato = Formato::Inteiro, .tamanho = 1,
             .valor = [](const LinhaOrigem &l) { return l.parametros.Bim(); }, .tipo = TipoCampo::Inteiro},
            {.elemento = u"exercicio"_s, .largura = 4, .formato = Formato::Inteiro,
             .valor = [](const LinhaOrigem &l) { return l.parametros.Ano(); }},
            {.elemento = u"dataInicio"_s, .largura = 10, .formato = Formato::Data, .valor = &inicio},
            {.elemento = u"dataFim"_s, .largura = 10, .formato = Formato::Data, .valor = &fim},
            {.elemento = u"dataGeracao"_s, .largura = 10, .formato = Formato::Data,
             .valor = [](const LinhaOrigem &) { return dataBr(QDate::currentDate()); }},
            {.elemento = u"sistema"_s, .largura = 2, .formato = Formato::Literal,
             .valor = [](const LinhaOrigem &) { return u"05"_s; }},
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &) { return QStringList{kEntidades}; },
    };
    return definicao;
}

} // namespace vedev
