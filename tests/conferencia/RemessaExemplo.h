/*
 * Builds a small, self-consistent remittance for tests from the generator's own file definitions.
 * arquivoRemessa turns a list of records into the XML text of one file. escreveRemessaExemplo
 * writes every file that the generator table lists for bimester 1, in both blocks, taking each
 * file's records from a hash keyed by file name. A file with no entry in that hash gets an empty
 * record list, so it is written with only the Sicap root.
 */
#pragma once
// A small remittance of the 1st bimester of 2014 whose files agree with each
// other (one commitment settled and paid, one journal entry, one revenue),
// written from the files' own definitions: each record gives only the values
// it cares about, the other fields get an empty value of their kind.
#include "generator/run/TabelaGeradores.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

namespace vedev::test {

using Valores = QHash<QString, QString>;

// Produces CRLF lines: the ISO-8859-1 declaration, a Sicap root, and one element named
// def.elemento() per record. Inside it, fields follow the order of def.campos, whatever order the
// hash holds.
inline QByteArray arquivoRemessa(const DefinicaoArquivo &def, const QList<Valores> &registros)
{
    using namespace Qt::StringLiterals;
    QByteArray b = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n";
    const QByteArray elemento = def.elemento().toLatin1();
    for (const Valores &r : registros) {
        b += '<' + elemento + ">\r\n";
        for (const Campo &c : def.campos) {
            // An absent key yields an empty string here.
            QString v = r.value(c.elemento);
            // Defaults fill only absent keys: "0" for integers, "0.0" for values with a format
            // size of 1, "0.00" for other values. Any other kind stays empty, and a key given with
            // an empty string stays empty too.
            if (!r.contains(c.elemento)) {
                if (c.tipo == TipoCampo::Inteiro || c.formato == Formato::Inteiro)
                    v = u"0"_s;
                else if (c.formato == Formato::Valor)
                    v = c.tamanhoFormato() == 1 ? u"0.0"_s : u"0.00"_s;
            }
            // Only empty values are dropped, and only for omiteVazio fields. An absent integer or
            // value field therefore still appears, holding its default.
            if (c.omiteVazio && v.isEmpty())
                continue;
            const QByteArray e = c.elemento.toLatin1();
            b += '<' + e + '>' + v.toLatin1() + "</" + e + ">\r\n";
        }
        b += "</" + elemento + ">\r\n";
    }
    return b + "</Sicap>\r\n";
}

// Writes the remittance into pasta (created); every file of reference "01".
inline void escreveRemessaExemplo(const QString &pasta)
{
    using namespace Qt::StringLiterals;
    QDir().mkpath(pasta);
    // The budget classification that both Empenho and BalanceteDespesa carry, so the commitment
    // and the trial-balance line share every key.
    const Valores classificacao = {
        {u"idOrgao"_s, u"01"_s}, {u"idUnidadeOrcamentaria"_s, u"0201"_s}, {u"idFuncao"_s, u"04"_s},
        {u"idSubFuncao"_s, u"122"_s}, {u"idPrograma"_s, u"0001"_s}, {u"idProjetoAtividade"_s, u"2001"_s},
        {u"idRubricaDespesa"_s, u"3390300000000000"_s}, {u"idRecursoVinculado"_s, u"010000000"_s}};
    // base is taken by value and mais is laid over it; a key present in both keeps mais's value.
    auto com = [](Valores base, const Valores &mais) {
        for (auto it = mais.cbegin(); it != mais.cend(); ++it)
            base.insert(it.key(), it.value());
        return base;
    };
    // One number serves as the creditor, the unit's CNPJ and InfoRemessa's idUnidadeGestora.
    const QString credor = u"01234567000189"_s;
    // The amounts agree across files. The commitment of 1000.00 has 600.00 settled and 400.00
    // paid, matching BalanceteDespesa. Entry 1 debits 6311… and credits 1111… 400.00 each,
    // matching both trial-balance rows. Revenue of 30.00 + 20.00 = 50.00 matches the bimonthly
    // 50.00.
    QHash<QString, QList<Valores>> registros = {
        {u"Orgao.xml"_s, {{{u"idOrgao"_s, u"01"_s}, {u"nome"_s, u"PREFEITURA MUNICIPAL"_s}}}},
        {u"UnidadeOrcamentaria.xml"_s, {{{u"idUnidadeOrcamentaria"_s, u"0201"_s}, {u"idOrgao"_s, u"01"_s},
                                         {u"nome"_s, u"SECRETARIA DE ADMINISTRACAO"_s}, {u"cnpj"_s, credor}}}},
        {u"Funcao.xml"_s, {{{u"idFuncao"_s, u"04"_s}, {u"nome"_s, u"ADMINISTRACAO"_s}}}},
        {u"SubFuncao.xml"_s, {{{u"idSubFuncao"_s, u"122"_s}, {u"nome"_s, u"ADMINISTRACAO GERAL"_s}}}},
        {u"Programa.xml"_s, {{{u"idPrograma"_s, u"0001"_s}, {u"nome"_s, u"GESTAO"_s}}}},
        {u"ProjetoAtividade.xml"_s, {{{u"idProjetoAtividade"_s, u"2001"_s}, {u"identificador"_s, u"02"_s},
                                      {u"nome"_s, u"MANUTENCAO"_s}}}},
        {u"RecursoVinculado.xml"_s, {{{u"idRecursoVinculado"_s, u"010000000"_s}, {u"nome"_s, u"PROPRIOS"_s},
                                      {u"tipo"_s, u"1"_s}}}},
        {u"RubricaDespesa.xml"_s, {{{u"idRubricaDespesa"_s, u"03390300000000000"_s}, {u"nome"_s, u"MATERIAL"_s},
                                    {u"tipoNivel"_s, u"A"_s}, {u"numeroNivel"_s, u"05"_s}}}},
        {u"ContaReceitaOrcamentaria.xml"_s, {{{u"idContaReceitaOrcamentaria"_s, u"1112020000000000"_s},
                                              {u"nome"_s, u"IPTU"_s}, {u"tipoNivel"_s, u"A"_s},
                                              {u"numeroNivel"_s, u"06"_s}}}},
        {u"Credor.xml"_s, {{{u"idCredor"_s, credor}, {u"data"_s, u"2014-01-02"_s}, {u"nome"_s, u"PAPELARIA CENTRAL"_s},
                            {u"tipo"_s, u"1"_s}}}},
        {u"Empenho.xml"_s, {com(classificacao, {{u"idCredor"_s, credor}, {u"numeroEmpenho"_s, u"2014010000001"_s},
                                                {u"data"_s, u"2014-01-10"_s}, {u"valor"_s, u"1000.00"_s},
                                                {u"sinal"_s, u"+"_s}})}},
        {u"Liquidacao.xml"_s, {{{u"numeroEmpenho"_s, u"2014010000001"_s}, {u"numeroLiquidacao"_s, u"2014000000001"_s},
                                {u"data"_s, u"2014-01-15"_s}, {u"valor"_s, u"600.00"_s}, {u"sinal"_s, u"+"_s},
                                {u"idCredor"_s, credor}}}},
        {u"Pagamento.xml"_s, {{{u"numeroEmpenho"_s, u"2014010000001"_s}, {u"numeroPagamento"_s, u"2014000000001"_s},
                               {u"numeroLiquidacao"_s, u"2014000000001"_s}, {u"data"_s, u"2014-01-20"_s},
                               {u"valor"_s, u"400.00"_s}, {u"sinal"_s, u"+"_s}}}},
        {u"BalanceteDespesa.xml"_s, {com(classificacao, {{u"valorEmpenhado"_s, u"1000.00"_s},
                                                         {u"valorLiquidado"_s, u"600.00"_s},
                                                         {u"valorPago"_s, u"400.00"_s}})}},
        {u"MovimentoContabil.xml"_s,
         {{{u"numeroRegistro"_s, u"1"_s}, {u"numeroLancamento"_s, u"1"_s}, {u"contaContabil"_s, u"63110000000000000"_s},
           {u"identificador"_s, u"D"_s}, {u"dataLancamento"_s, u"2014-01-20"_s}, {u"valor"_s, u"400.00"_s}},
          {{u"numeroRegistro"_s, u"2"_s}, {u"numeroLancamento"_s, u"1"_s}, {u"contaContabil"_s, u"11111000000000000"_s},
           {u"identificador"_s, u"C"_s}, {u"dataLancamento"_s, u"2014-01-20"_s}, {u"valor"_s, u"400.00"_s}}}},
        {u"BalanceteVerificacao.xml"_s,
         {{{u"idOrgao"_s, u"01"_s}, {u"idUnidadeOrcamentaria"_s, u"0201"_s}, {u"contaContabil"_s, u"11111000000000000"_s},
           {u"movimentoContaCredora"_s, u"400.00"_s}, {u"escrituracao"_s, u"S"_s}, {u"tipoBalancete"_s, u"1"_s}},
          {{u"idOrgao"_s, u"01"_s}, {u"idUnidadeOrcamentaria"_s, u"0201"_s}, {u"contaContabil"_s, u"63110000000000000"_s},
           {u"movimentoContaDevedora"_s, u"400.00"_s}, {u"escrituracao"_s, u"S"_s}, {u"tipoBalancete"_s, u"1"_s}}}},
        {u"Receita.xml"_s, {{{u"idOrgao"_s, u"01"_s}, {u"idUnidadeOrcamentaria"_s, u"0201"_s},
                             {u"contaContabil"_s, u"62120000000000000"_s},
                             {u"idContaReceitaOrcamentaria"_s, u"1112020000000000"_s},
                             {u"realizadaJaneiro"_s, u"30.00"_s}, {u"realizadaFevereiro"_s, u"20.00"_s}}}},
        {u"BalanceteReceita.xml"_s, {{{u"idOrgao"_s, u"01"_s}, {u"idUnidadeOrcamentaria"_s, u"0201"_s},
                                      {u"contaContabil"_s, u"62120000000000000"_s},
                                      {u"idContaReceitaOrcamentaria"_s, u"1112020000000000"_s},
                                      {u"idRecursoVinculado"_s, u"010000000"_s},
                                      {u"valorReceitaRealizadaBimestral"_s, u"50.00"_s}, {u"tipoNivelConta"_s, u"A"_s}}}},
        {u"InfoRemessa.xml"_s, {{{u"idUnidadeGestora"_s, credor}, {u"bimestre"_s, u"1"_s}, {u"exercicio"_s, u"2014"_s},
                                 {u"dataInicio"_s, u"2014-01-01"_s}, {u"dataFim"_s, u"2014-02-28"_s},
                                 {u"dataGeracao"_s, u"2014-03-05"_s}, {u"sistema"_s, u"05"_s}}}},
    };
    // Walks both blocks of reference bimestre(1) and writes each definition's file under pasta. A
    // file that cannot be opened is skipped without a report.
    for (Bloco b : {Bloco::Primeiro, Bloco::Segundo}) {
        for (const EntradaGerador &e : geradoresDaReferencia(Referencia::bimestre(1), b)) {
            const DefinicaoArquivo &def = e.definicao();
            QFile f(pasta + u'/' + def.arquivo);
            if (f.open(QIODevice::WriteOnly))
                f.write(arquivoRemessa(def, registros.value(def.arquivo)));
        }
    }
}

} // namespace vedev::test
