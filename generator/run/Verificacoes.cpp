/*
 * Runs the checks made before a generation against the database, one method per check, and shows
 * their messages; executa calls them in a fixed order that depends on the reference. The blocking
 * checks return false, while C2 and C5 only repair or warn and never stop the run. C3 writes the
 * default organ and unit into the parameters, and C6 and C10 keep the rows they reject in member
 * record sets that the view shows as reports. Totals from the accounts module and from the journal
 * are compared after arredonda2 and paraDecimal bring differing scales and floats to one
 * two-decimal form.
 */
#include "generator/run/Verificacoes.h"

#include "base/Configuracao.h"
#include "base/Mensagem.h"
#include "base/TextoBr.h"
#include "generator/core/InstrucoesExecucao.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Caption of the messages from C1 and C3; the data checks C5, C7, C8 and C9 use kCapProblemas.
const QString kCapInterrompida = u"Geração Interrompida!!!"_s;
const QString kCapProblemas = u"Geração Com Problemas!!!"_s;

// Rescales a fixed-point decimal to scale 2. Scales of 2 or less only multiply, so units 5 at
// scale 0 become 500. Larger scales divide and round half away from zero: 12345 at scale 3 gives q
// 1234, resto 5 and div 10, and since 2*5 >= 10 the result is 1235 (12.35). For -12345 the result
// is -1235.
db::Decimal arredonda2(const db::Decimal &d)
{
    db::Decimal r;
    r.scale = 2;
    if (d.scale <= 2) {
        qint64 u = d.units;
        for (int i = d.scale; i < 2; ++i)
            u *= 10;
        r.units = u;
        return r;
    }
    // div is 10 to the power (scale - 2), the factor between the input's last digit and a cent.
    qint64 div = 1;
    for (int i = 2; i < d.scale; ++i)
        div *= 10;
    const qint64 q = d.units / div;
    const qint64 resto = d.units % div;
    // half away from zero
    qint64 u = q;
    // The remainder is taken as an absolute value because C++ division truncates toward zero,
    // which gives resto the sign of units.
    if (2 * (resto < 0 ? -resto : resto) >= div)
        u += d.units < 0 ? -1 : 1;
    r.units = u;
    return r;
}

// Turns a TOTAL column into a Decimal. A null value counts as zero at scale 2. A float is first
// printed with four decimals and parsed, so the later rounding starts from that text and not from
// the binary value.
db::Decimal paraDecimal(const db::Value &v)
{
    if (v.isNull())
        return db::Decimal{0, 2};
    if (v.isFloat()) {
        const auto d = db::Decimal::parse(QString::number(v.toDouble(), 'f', 4));
        // A float whose text does not parse also becomes zero.
        return d ? *d : db::Decimal{0, 2};
    }
    return v.toDecimal();
}

} // namespace

// Example: 1234.5 at scale 1 becomes units 123450 at scale 2, and valorBr receives those units and
// that scale.
QString formataTotal(const db::Decimal &valor)
{
    const db::Decimal d = arredonda2(valor);
    return valorBr(d.units, d.scale);
}

Verificacoes::Verificacoes(db::Connection &conexao, VisaoGeracao &visao) : m_conexao(conexao), m_visao(visao) {}

// Reads one field of the first row; an empty result gives a null Value, so callers handle no row
// the same way as a null field.
db::Value Verificacoes::valorUnico(const QString &sql, const QString &campo)
{
    db::RecordSet rs = m_conexao.query(sql);
    rs.first();
    if (rs.eof())
        return db::Value();
    return rs.value(campo);
}

bool Verificacoes::executa(ParametrosGeracao &p, const Cancelamento *cancel)
{
    const Referencia r = p.referencia;
    // Each check in order; a cancel between two of them stops the run too.
    const auto segue = [cancel](bool passou) { return passou && !(cancel && cancel->ativo()); };
    if (!segue(C1_PlanoDeContas(p)))
        return false;
    // C2 cannot block, and neither can C5 further down; a cancel set during them is caught at the
    // next segue.
    C2_LarguraNiveis();
    if (!segue(C3_OrgaoUnidadePadrao(p)))
        return false;
    if (!segue(C4_TabelaReceitas(p)))
        return false;
    // The budget reference skips the journal comparison and also the monthly balance check below.
    if (!r.ehOrcamento())
        C5_DiarioAtualizado(p);
    if (!segue(C6_Vinculos(p)))
        return false;
    if (!r.ehOrcamento() && !segue(C7_BalancetesMensais(p)))
        return false;
    // C8 runs only for the seventh reference and C9 only for the eighth. C10 runs for every
    // reference, and its result, subject to the cancel test, is the run's answer.
    if (r.ehSetima() && !segue(C8_Finalizacao()))
        return false;
    if (r.ehOitava() && !segue(C9_FinalizacaoPorEntidade()))
        return false;
    return segue(C10_ReceitasNivel11());
}

bool Verificacoes::C1_PlanoDeContas(const ParametrosGeracao &p)
{
    // Below 2016 the check blocks when the first query counts any row or the second finds type A;
    // from 2016 it blocks unless both hold, so a count of 0 then blocks. Ano() is compared as
    // text, which orders four-digit years correctly.
    const qint64 tot = valorUnico(instrucoes::c1ContaNova(), u"tot"_s).toInt();
    const QString tipo = valorUnico(instrucoes::c1ContaAnalitica(), u"TIPO"_s).toString().trimmed();
    bool bloqueia;
    if (p.Ano() < u"2016"_s)
        bloqueia = tot > 0 || tipo == u"A"_s;
    else
        bloqueia = tot == 0 || tipo != u"A"_s;
    if (bloqueia) {
        mostraMensagem(u"Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o plano de contas antes de continuar."_s,
                       kCapInterrompida, Icone::Erro);
        return false;
    }
    return true;
}

void Verificacoes::C2_LarguraNiveis()
{
    db::RecordSet rs = m_conexao.query(instrucoes::c2LarguraNiveis());
    rs.first();
    if (rs.eof())
        return;
    // When the text lengths of the two fields differ, the correction statement runs. With no row
    // there is nothing to compare.
    if (rs.text(u"BALCO").size() != rs.text(u"N1").size())
        m_conexao.execute(instrucoes::c2CorrigeNiveis());
}

bool Verificacoes::C3_OrgaoUnidadePadrao(ParametrosGeracao &p)
{
    const QString mensagem = u"Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!"_s;
    db::RecordSet rs = m_conexao.query(instrucoes::c3OrgaoUnidade(p.Entidade()));
    rs.first();
    if (rs.eof()) {
        mostraMensagem(mensagem, kCapInterrompida, Icone::Erro);
        return false;
    }
    // The values are stored in p before the blank test, so a failed check still leaves what was
    // read in the parameters.
    p.orgaoPadrao = rs.text(u"EMPRESA");
    p.unidadePadrao = rs.text(u"UNIDADE");
    if (p.orgaoPadrao.trimmed().isEmpty() || p.unidadePadrao.trimmed().isEmpty()) {
        mostraMensagem(mensagem, kCapInterrompida, Icone::Erro);
        return false;
    }
    return true;
}

bool Verificacoes::C4_TabelaReceitas(const ParametrosGeracao &p)
{
    // The file is looked up under the TD default path of the run's environment. Only its existence
    // is checked here; its fields are checked when leTabelaReceitasTce reads it.
    const QString pasta = CaminhoPadrao(u"TD"_s, p.ambiente);
    if (!QFileInfo::exists(localizaArquivo(pasta, u"VEDEV_RECEITAS_2013.XML"_s))) {
        mostraMensagem(u"Arquivo Auxiliar não Encontrado!, Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"_s,
                       u"Erro"_s, Icone::Erro);
        return false;
    }
    return true;
}

void Verificacoes::C5_DiarioAtualizado(const ParametrosGeracao &p)
{
    // Any row here is a payment without the commitment split. This only warns, and the run goes
    // on.
    db::RecordSet rs = m_conexao.query(instrucoes::c5PagamentosSemRateio(p.Mes2(), p.Ano()));
    if (rs.recordCount() > 0) {
        mostraMensagem(u"Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""_s,
                       kCapProblemas, Icone::Erro);
    }
    // Expenses are compared only when the revenue totals disagreed. Neither comparison's result
    // stops the run.
    if (!ConfereReceitas(p.dtiniSql(), p.dtfimSql(), p.Entidade()))
        ConfereDespesas(p.dtiniSql(), p.dtfimSql(), p.Entidade());
}

bool Verificacoes::C6_Vinculos(const ParametrosGeracao &p)
{
    // The set is closed first so that rows from an earlier call do not remain, and cdsErroVin then
    // shows only this call's rows.
    m_cdsErroVin.close();
    m_conexao.query(instrucoes::c6Vinculos(p.Entidade()), m_cdsErroVin);
    if (m_cdsErroVin.recordCount() > 0) {
        mostraMensagem(u"Inconsistência encontrada, operação cancelada!"_s, u"VED-EV"_s, Icone::Nenhum);
        // The report reads the member set, which stays filled after the return so the caller can
        // reach it through cdsErroVin.
        m_visao.mostraRelatorioVinculos(m_cdsErroVin);
        return false;
    }
    return true;
}

bool Verificacoes::C7_BalancetesMensais(const ParametrosGeracao &p)
{
    // A missing row and a MES of zero both block.
    const qint64 mes = valorUnico(instrucoes::c7Balancete(p.Entidade(), p.Mes2()), u"MES"_s).toInt();
    if (mes == 0) {
        mostraMensagem(u"Não foram encontrados Lançamentos do Balancete de Verificação!\rCalcule ou Recalcule os Balancetes dos Meses de Referência ao Bimestre no Módulo Diário/Razão!"_s,
                       kCapProblemas, Icone::Erro);
        return false;
    }
    return true;
}

bool Verificacoes::C8_Finalizacao()
{
    const qint64 tot = valorUnico(instrucoes::c8Finalizacao(), u"TOT"_s).toInt();
    if (tot == 0) {
        mostraMensagem(u"Não foram encontrados Lançamentos de Finalização!\rFinalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s,
                       kCapProblemas, Icone::Erro);
        return false;
    }
    return true;
}

bool Verificacoes::C9_FinalizacaoPorEntidade()
{
    db::RecordSet empresas = m_conexao.query(instrucoes::c9Entidades());
    // The loop stops at the first entity with no closing entries, so the message names only that
    // entity.
    for (empresas.first(); !empresas.eof(); empresas.next()) {
        const QString empresa = empresas.text(u"EMPRESA");
        const qint64 tot = valorUnico(instrucoes::c9FinalizacaoDaEntidade(empresa), u"TOT"_s).toInt();
        if (tot == 0) {
            mostraMensagem(u"Não foram encontrados Lançamentos de Finalização para Entidade: "_s + empresa + u" !"_s
                               + u"\r"_s + u"Finalize o Diário antes de Gerar as Remessas 7ª e 8ª"_s,
                           kCapProblemas, Icone::Erro);
            return false;
        }
    }
    return true;
}

bool Verificacoes::C10_ReceitasNivel11()
{
    // Closed for the same reason as in C6: cdsRecErro holds only this call's rows.
    m_cdsRecErro.close();
    m_conexao.query(instrucoes::c10ReceitasNivel11(), m_cdsRecErro);
    if (m_cdsRecErro.recordCount() > 0) {
        // Unlike C6, the report is shown before the message.
        m_visao.mostraRelatorioReceitasNivel11(m_cdsRecErro);
        mostraMensagem(u"Corrija antes de Continuar!"_s, u"Aviso"_s, Icone::Aviso);
        return false;
    }
    return true;
}

bool Verificacoes::confere(const QString &sqlA, const QString &sqlB, const QString &cabecalho,
                           const QString &rodape, const QString &texto)
{
    // Both totals are rounded before the comparison, so 100.004 equals 100.00 while 100.005 does
    // not, since it rounds to 100.01.
    const db::Decimal a = arredonda2(paraDecimal(valorUnico(sqlA, u"TOTAL"_s)));
    const db::Decimal b = arredonda2(paraDecimal(valorUnico(sqlB, u"TOTAL"_s)));
    if (a == b)
        return true;
    // The first total is labelled as the accounts module and the second as the journal, so callers
    // must pass the accounts query as sqlA.
    mostraMensagem(texto + cabecalho + u"\rMÓDULO CONTAS           = "_s + formataTotal(a) + u"\r"_s
                       + u"MÓDULO DIÁRIO-SICAP = "_s + formataTotal(b) + u"\r"_s + rodape,
                   u"Atenção"_s, Icone::Aviso);
    return false;
}

bool Verificacoes::ConfereReceitas(const QString &primeiroDia, const QString &ultimoDia, const QString &entidade)
{
    return confere(instrucoes::confereReceitasContas(primeiroDia, ultimoDia, entidade),
                   instrucoes::confereReceitasDiario(primeiroDia, ultimoDia, entidade),
                   u"----------------TOTAL ORÇAMENTÁRIO DE RECEITAS---------------"_s,
                   u"-------------------------------------------------------------"_s,
                   u"Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.\rEfetue novamente no diário razão os lançamentos de rotina do periodo! \r\r"_s);
}

bool Verificacoes::ConfereDespesas(const QString &primeiroDia, const QString &ultimoDia, const QString &entidade)
{
    return confere(instrucoes::confereDespesasContas(primeiroDia, ultimoDia, entidade),
                   instrucoes::confereDespesasDiario(primeiroDia, ultimoDia, entidade),
                   u"-------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-----------"_s,
                   u"-----------------------------------------------------------------"_s,
                   u"Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. \rEfetue novamente no diário razão os lançamentos de rotina do periodo!\r\r"_s);
}

} // namespace vedev
