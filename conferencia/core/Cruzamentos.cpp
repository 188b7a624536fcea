/*
 * Cross-checks the files of one remittance against each other. The Remessa holds only files read
 * to the end, plus the year and period months. confereReferencias checks that every code a record
 * uses exists in the file that defines it. confereEmpenhos checks that each settlement and payment
 * has its commitment. confereTotais compares journal, revenue and expense figures with the trial
 * balances. Amounts are whole cents. Any check that lacks a file or the period is appended to
 * naoFeitas with the reason instead of producing findings.
 */
#include "conferencia/core/Cruzamentos.h"

#include <QHash>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev::conferencia {

namespace {

// A code as the files compare it: whole numbers written with different
// widths (a resource code in 9 or in 20 digits) are the same code.
QString chave(const QString &v)
{
    // Only a non-empty, all-digit value is normalised; anything else, such as "A12" or "", is
    // compared as written.
    bool digitos = !v.isEmpty();
    for (QChar c : v)
        digitos = digitos && c.isDigit();
    if (!digitos)
        return v;
    qsizetype i = 0;
    // Leading zeros are dropped but the last character is kept: "000012345" becomes "12345" and
    // "000" becomes "0".
    while (i + 1 < v.size() && v.at(i) == u'0')
        ++i;
    return v.mid(i);
}

// Where a code must exist: the element of the records that use it, and its own file.
struct Alvo {
    QStringList elementos; // in the files that refer to it
    QString arquivo;
    QString elemento;      // in its own file
    QString nome;          // what it is, for the message
    // Unidade orçamentária codes are looked up as organ/code pairs when the referring record names
    // its organ.
    bool comOrgao = false; // the code is unique only inside its organ
};

const QList<Alvo> &alvos()
{
    // Each entry gives the element names a record may use for the code, the file that defines it
    // and the element holding it there. Records using either of the two recurso vinculado element
    // names are checked against the same file.
    static const QList<Alvo> lista = {
        {{u"idOrgao"_s}, u"Orgao.xml"_s, u"idOrgao"_s, u"órgão"_s},
        {{u"idUnidadeOrcamentaria"_s}, u"UnidadeOrcamentaria.xml"_s, u"idUnidadeOrcamentaria"_s,
         u"unidade orçamentária"_s, true},
        {{u"idCredor"_s}, u"Credor.xml"_s, u"idCredor"_s, u"credor"_s},
        {{u"idRecursoVinculado"_s, u"idRecurdoVinculado"_s}, u"RecursoVinculado.xml"_s, u"idRecursoVinculado"_s,
         u"recurso vinculado"_s},
        {{u"idContaReceitaOrcamentaria"_s}, u"ContaReceitaOrcamentaria.xml"_s, u"idContaReceitaOrcamentaria"_s,
         u"conta da receita"_s},
        {{u"idRubricaDespesa"_s}, u"RubricaDespesa.xml"_s, u"idRubricaDespesa"_s, u"rubrica da despesa"_s},
        {{u"idFuncao"_s}, u"Funcao.xml"_s, u"idFuncao"_s, u"função"_s},
        {{u"idSubFuncao"_s}, u"SubFuncao.xml"_s, u"idSubFuncao"_s, u"subfunção"_s},
        {{u"idPrograma"_s}, u"Programa.xml"_s, u"idPrograma"_s, u"programa"_s},
        {{u"idProjetoAtividade"_s}, u"ProjetoAtividade.xml"_s, u"idProjetoAtividade"_s, u"projeto/atividade"_s},
    };
    return lista;
}

qint64 soma(const RegistroLido &r, QStringView elemento, bool comSinal = false)
{
    qint64 c = 0;
    if (!centavos(r.valor(elemento), c))
        return 0; // already reported as a value of the wrong kind
    // Only when comSinal is asked for does a "sinal" of "-" negate the amount.
    return comSinal && r.valor(u"sinal") == u"-"_s ? -c : c;
}

QString diferenca(const QString &o, qint64 a, const QString &b, qint64 vb)
{
    // The difference is the first amount minus the second: 10.00 against 7.50 reads "… 10.00, …
    // 7.50 (diferença 2.50)".
    return o + u" "_s + textoCentavos(a) + u", "_s + b + u" "_s + textoCentavos(vb) + u" (diferença "_s
        + textoCentavos(a - vb) + u')';
}

} // namespace

const ArquivoLido *Remessa::arquivo(const QString &nome) const
{
    const auto it = arquivos.constFind(nome);
    // Null means the file is absent, unreadable or not read to the end.
    return it == arquivos.cend() ? nullptr : &*it;
}

bool centavos(const QString &v, qint64 &saida)
{
    const qsizetype ponto = v.indexOf(u'.');
    // A value needs a dot followed by one or two digits: "12" and "12.345" are rejected.
    if (ponto < 0 || v.size() - ponto - 1 > 2 || v.size() - ponto - 1 < 1)
        return false;
    bool ok1 = false, ok2 = false;
    // The sign is handled apart from the whole part so that "-0.50" gives -50; parsing "-0" as the
    // integer would lose the sign.
    const bool negativo = v.startsWith(u'-');
    const qint64 inteiros = v.mid(negativo ? 1 : 0, ponto - (negativo ? 1 : 0)).toLongLong(&ok1);
    QString casas = v.mid(ponto + 1);
    // One decimal is tens of cents: "12.5" becomes 1250.
    if (casas.size() == 1)
        casas += u'0';
    const qint64 frac = casas.toLongLong(&ok2);
    if (!ok1 || !ok2)
        return false;
    saida = (inteiros * 100 + frac) * (negativo ? -1 : 1);
    return true;
}

QString textoCentavos(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    // Prints the absolute value and then the sign: -305 becomes "-3.05" and 7 becomes "0.07".
    return (c < 0 ? u"-"_s : QString()) + QString::number(a / 100) + u'.'
        + QString::number(a % 100).rightJustified(2, u'0');
}

void confereReferencias(const Remessa &r, Resultado &res)
{
    for (const Alvo &alvo : alvos()) {
        const ArquivoLido *proprio = r.arquivo(alvo.arquivo);
        // Without the defining file, the check is listed as not made only if the first record of
        // some read file carries one of the code elements.
        if (!proprio) {
            bool usado = false;
            for (const ArquivoLido &a : r.arquivos)
                for (const QString &e : alvo.elementos)
                    usado = usado || (!a.registros.isEmpty() && a.registros.first().valor(e).size() > 0);
            if (usado)
                res.naoFeitas << u"códigos de "_s + alvo.nome + u": "_s + alvo.arquivo + u" ausente ou ilegível"_s;
            continue;
        }
        QSet<QString> existentes, existentesComOrgao;
        for (const RegistroLido &reg : proprio->registros) {
            existentes.insert(chave(reg.valor(alvo.elemento)));
            // Both key sets are built for every target, though only the comOrgao one is ever
            // queried by organ.
            existentesComOrgao.insert(chave(reg.valor(u"idOrgao")) + u'/' + chave(reg.valor(alvo.elemento)));
        }
        for (const ArquivoLido &a : r.arquivos) {
            if (a.nome == alvo.arquivo)
                continue;
            // Each missing code once per file, with how many records use it.
            QMap<QString, QPair<Achado, int>> faltas;
            // Records that lack the element, or have it empty, are not checked.
            for (qsizetype i = 0; i < a.registros.size(); ++i) {
                const RegistroLido &reg = a.registros.at(i);
                for (const QString &e : alvo.elementos) {
                    bool tem = false;
                    for (const auto &c : reg.campos)
                        tem = tem || c.first == e;
                    const QString v = reg.valor(e);
                    if (!tem || v.isEmpty())
                        continue;
                    // A record without idOrgao falls back to the plain code set, even for a
                    // per-organ target.
                    const bool porOrgao = alvo.comOrgao && !reg.valor(u"idOrgao").isEmpty();
                    const bool existe = porOrgao
                        ? existentesComOrgao.contains(chave(reg.valor(u"idOrgao")) + u'/' + chave(v))
                        : existentes.contains(chave(v));
                    if (existe)
                        continue;
                    // The unit separator cannot occur in the values, so element, code and organ
                    // cannot run together into a false match. The code is used as written, so
                    // "012" and "12" are counted separately.
                    const QString k = e + u'\x1f' + v + u'\x1f' + reg.valor(u"idOrgao");
                    auto it = faltas.find(k);
                    if (it != faltas.end()) {
                        ++it->second;
                        continue;
                    }
                    QString problema = alvo.nome + u" "_s + v
                        + (porOrgao ? u" do órgão "_s + reg.valor(u"idOrgao") : QString()) + u" não existe em "_s
                        + alvo.arquivo;
                    // The first record that uses a missing code gives the finding its line and
                    // record number; later ones only raise the count.
                    faltas.insert(k, {Achado{Nivel::Erro, a.nome, reg.linha, int(i + 1), e, problema}, 1});
                }
            }
            // Findings come out in key order, by element and then code, not in file order.
            for (auto it = faltas.cbegin(); it != faltas.cend(); ++it) {
                Achado achado = it->first;
                // A code used by three records reads "… não existe em Credor.xml (usado em 3
                // registros)".
                if (it->second > 1)
                    achado.problema += u" (usado em "_s + QString::number(it->second) + u" registros)"_s;
                res.achados.append(achado);
            }
        }
    }
}

void confereEmpenhos(const Remessa &r, Resultado &res)
{
    const QStringList dependentes = {u"Liquidacao.xml"_s, u"Pagamento.xml"_s};
    const ArquivoLido *empenhos = r.arquivo(u"Empenho.xml"_s);
    bool algum = false;
    for (const QString &d : dependentes)
        algum = algum || r.arquivo(d);
    // The check is skipped when neither settlements nor payments were read; the reason tells
    // whether the reference expected them at all.
    if (!algum) {
        bool levados = false;
        for (const QString &d : dependentes)
            levados = levados || r.esperados.contains(d);
        res.naoFeitas << u"empenhos das liquidações e pagamentos: "_s
                + (levados ? u"Liquidacao.xml e Pagamento.xml ausentes ou ilegíveis"_s
                           : u"a remessa não leva Liquidacao.xml nem Pagamento.xml"_s);
        return;
    }
    // The year is needed to recognise commitments carried over from before this remittance.
    if (!empenhos || r.ano <= 0) {
        res.naoFeitas << u"empenhos das liquidações e pagamentos: "_s
                + (empenhos ? u"ano da remessa desconhecido"_s : u"Empenho.xml ausente ou ilegível"_s);
        return;
    }
    QSet<QString> chaves;
    for (const RegistroLido &e : empenhos->registros)
        chaves.insert(e.valor(u"numeroEmpenho"));
    for (const QString &d : dependentes) {
        const ArquivoLido *a = r.arquivo(d);
        if (!a)
            continue;
        for (qsizetype i = 0; i < a->registros.size(); ++i) {
            const RegistroLido &reg = a->registros.at(i);
            const QString k = reg.valor(u"numeroEmpenho");
            if (chaves.contains(k))
                continue;
            // A commitment of an earlier year, or of an earlier remittance of
            // this year, was carried over: it is not in this Empenho.xml.
            const int ano = k.left(4).toInt();
            const int mes = k.mid(4, 2).toInt();
            // Only 13-character numbers are parsed for year and month. With r.ano 2014 and
            // mesInicial 7, a number starting "201303" or "201405" is accepted. For the budget
            // remittance mesInicial is 0, so same-year numbers are never excused.
            if (k.size() == 13 && (ano < r.ano || (ano == r.ano && mes >= 1 && mes < r.mesInicial)))
                continue;
            res.achados.append({Nivel::Erro, d, reg.linha, int(i + 1), u"numeroEmpenho"_s,
                                u"empenho "_s + k + u" não está em Empenho.xml nem é de remessa anterior"_s});
        }
    }
}

namespace {

// Both files read: true. Otherwise the check goes to the list of checks not
// made, with the reason.
bool doisArquivos(const Remessa &r, Resultado &res, const QString &a, const QString &b)
{
    QStringList motivos;
    for (const QString &n : {a, b}) {
        // The reason says whether the reference expects the file but it could not be used, or does
        // not carry it.
        if (!r.arquivo(n))
            motivos << (r.esperados.contains(n) ? n + u" ausente ou ilegível"_s : u"a remessa não leva "_s + n);
    }
    if (motivos.isEmpty())
        return true;
    res.naoFeitas << u"totais de "_s + a + u" contra "_s + b + u": "_s + motivos.join(u"; "_s);
    return false;
}

// The accounts of either side, in order: a total one file lacks is a difference too.
template <typename T>
QStringList contasDeAmbos(const QMap<QString, T> &a, const QMap<QString, T> &b)
{
    // An account on only one side still takes part: QMap::value yields zeroed totals for the other
    // side.
    QStringList contas = a.keys();
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key()))
            contas.append(it.key());
    contas.sort();
    return contas;
}

// The journal's debits and credits per account against the trial balance's
// movement columns of its analytic accounts (escrituracao S).
void movimentoContraBalancete(const Remessa &r, Resultado &res)
{
    if (!doisArquivos(r, res, u"MovimentoContabil.xml"_s, u"BalanceteVerificacao.xml"_s))
        return;
    const ArquivoLido *mov = r.arquivo(u"MovimentoContabil.xml"_s);
    const ArquivoLido *bal = r.arquivo(u"BalanceteVerificacao.xml"_s);
    // At the year's end the trial balance comes twice, before and after the
    // closing entries; the journal carries the closing entries too, so it
    // matches the last one.
    QString ultimo;
    // The largest tipoBalancete, compared as a number, is kept in its written form; rows are then
    // matched against it by exact text.
    for (const RegistroLido &b : bal->registros)
        if (ultimo.isEmpty() || b.valor(u"tipoBalancete").toInt() > ultimo.toInt())
            ultimo = b.valor(u"tipoBalancete");
    struct Lados { qint64 d = 0, c = 0; int registro = 0, linha = 0; };
    QMap<QString, Lados> diario, balancete;
    for (const RegistroLido &m : mov->registros) {
        // Every journal row counts: identificador "C" adds to credits and any other value to
        // debits.
        Lados &l = diario[m.valor(u"contaContabil")];
        (m.valor(u"identificador") == u"C"_s ? l.c : l.d) += soma(m, u"valor");
    }
    for (qsizetype i = 0; i < bal->registros.size(); ++i) {
        const RegistroLido &b = bal->registros.at(i);
        if (b.valor(u"escrituracao") != u"S"_s || b.valor(u"tipoBalancete") != ultimo)
            continue;
        Lados &l = balancete[b.valor(u"contaContabil")];
        l.d += soma(b, u"movimentoContaDevedora");
        l.c += soma(b, u"movimentoContaCredora");
        // The finding points at the first row of that account in the chosen balance. An account
        // found only in the journal gets line and record 0.
        if (!l.registro) {
            l.registro = int(i + 1);
            l.linha = b.linha;
        }
    }
    for (const QString &conta : contasDeAmbos(diario, balancete)) {
        const Lados d = diario.value(conta), b = balancete.value(conta);
        if (d.d != b.d)
            res.achados.append({Nivel::Erro, u"BalanceteVerificacao.xml"_s, b.linha, b.registro,
                                u"movimentoContaDevedora"_s,
                                diferenca(u"conta "_s + conta + u": débitos no balancete"_s, b.d,
                                          u"em MovimentoContabil.xml"_s, d.d)});
        if (d.c != b.c)
            res.achados.append({Nivel::Erro, u"BalanceteVerificacao.xml"_s, b.linha, b.registro,
                                u"movimentoContaCredora"_s,
                                diferenca(u"conta "_s + conta + u": créditos no balancete"_s, b.c,
                                          u"em MovimentoContabil.xml"_s, d.c)});
    }
}

const QStringList kMeses = {u"realizadaJaneiro"_s, u"realizadaFevereiro"_s, u"realizadaMarco"_s,
                            u"realizadaAbril"_s, u"realizadaMaio"_s, u"realizadaJunho"_s,
                            u"realizadaJulho"_s, u"realizadaAgosto"_s, u"realizadaSetembro"_s,
                            u"realizadaOutubro"_s, u"realizadaNovembro"_s, u"realizadaDezembro"_s};

// The revenue of the period per heading, at every level, against the revenue
// trial balance's realised amount of the period.
void receitaContraBalancete(const Remessa &r, Resultado &res)
{
    if (!doisArquivos(r, res, u"Receita.xml"_s, u"BalanceteReceita.xml"_s))
        return;
    const ArquivoLido *rec = r.arquivo(u"Receita.xml"_s);
    const ArquivoLido *bal = r.arquivo(u"BalanceteReceita.xml"_s);
    // The period months are needed to pick the monthly columns; they stay 0 for the budget
    // remittance or an unknown year.
    if (r.mesInicial <= 0) {
        res.naoFeitas << u"totais de Receita.xml contra BalanceteReceita.xml: período da remessa desconhecido"_s;
        return;
    }
    struct Total { qint64 v = 0; int registro = 0, linha = 0; };
    QMap<QString, Total> receita, balancete;
    for (qsizetype i = 0; i < rec->registros.size(); ++i) {
        const RegistroLido &x = rec->registros.at(i);
        Total &t = receita[chave(x.valor(u"idContaReceitaOrcamentaria"))];
        // For a period of months 7 to 8, this adds realizadaJulho and realizadaAgosto (kMeses is
        // indexed from 0).
        for (int m = r.mesInicial; m <= r.mesFinal; ++m)
            t.v += soma(x, kMeses.at(m - 1));
        if (!t.registro) {
            t.registro = int(i + 1);
            t.linha = x.linha;
        }
    }
    for (qsizetype i = 0; i < bal->registros.size(); ++i) {
        const RegistroLido &x = bal->registros.at(i);
        // Accounts are keyed through chave so that different code widths in the two files meet on
        // one account.
        Total &t = balancete[chave(x.valor(u"idContaReceitaOrcamentaria"))];
        t.v += soma(x, u"valorReceitaRealizadaBimestral");
        if (!t.registro) {
            t.registro = int(i + 1);
            t.linha = x.linha;
        }
    }
    for (const QString &conta : contasDeAmbos(receita, balancete)) {
        const Total a = receita.value(conta), b = balancete.value(conta);
        if (a.v != b.v)
            res.achados.append({Nivel::Erro, u"BalanceteReceita.xml"_s, b.linha, b.registro,
                                u"valorReceitaRealizadaBimestral"_s,
                                diferenca(u"conta da receita "_s + conta + u": realizada no balancete"_s, b.v,
                                          u"em Receita.xml"_s, a.v)});
    }
}

// Commitments, settlements and payments of the period against the expense
// trial balance's committed, settled and paid columns, over the whole file:
// settlements and payments carry no budget line of their own.
void despesaContraBalancete(const Remessa &r, Resultado &res)
{
    const ArquivoLido *bal = r.arquivo(u"BalanceteDespesa.xml"_s);
    struct Par { QString arquivo, coluna; };
    const QList<Par> pares = {{u"Empenho.xml"_s, u"valorEmpenhado"_s},
                              {u"Liquidacao.xml"_s, u"valorLiquidado"_s},
                              {u"Pagamento.xml"_s, u"valorPago"_s}};
    for (const Par &p : pares) {
        if (!doisArquivos(r, res, p.arquivo, u"BalanceteDespesa.xml"_s))
            continue;
        const ArquivoLido *a = r.arquivo(p.arquivo);
        // Both the year and the period months are needed to decide which rows belong to the
        // period.
        if (r.ano <= 0 || r.mesInicial <= 0) {
            res.naoFeitas << u"totais de "_s + p.arquivo + u" contra BalanceteDespesa.xml: período da remessa desconhecido"_s;
            continue;
        }
        // The trial balance counts the year's own commitments; those carried
        // over from earlier years are left out of it.
        qint64 doArquivo = 0;
        for (const RegistroLido &x : a->registros) {
            const QString data = x.valor(u"data");
            // A row counts only when its commitment number starts with the year and its data has
            // that year, with a month (characters 6 and 7, as in "2014-07-15") inside the period.
            if (x.valor(u"numeroEmpenho").left(4).toInt() != r.ano || data.left(4).toInt() != r.ano || data.mid(5, 2).toInt() < r.mesInicial
                || data.mid(5, 2).toInt() > r.mesFinal)
                continue;
            // Here the sign counts: a row with sinal "-" subtracts, as with an annulment.
            doArquivo += soma(x, u"valor", true);
        }
        qint64 doBalancete = 0;
        // Every row of the expense trial balance is added, unsigned and without any period filter.
        for (const RegistroLido &x : bal->registros)
            doBalancete += soma(x, p.coluna);
        // The finding concerns the file as a whole, so it has no line or record.
        if (doArquivo != doBalancete)
            res.achados.append({Nivel::Erro, u"BalanceteDespesa.xml"_s, 0, 0, p.coluna,
                                diferenca(u"soma no balancete"_s, doBalancete, u"soma do período em "_s + p.arquivo,
                                          doArquivo)});
    }
}

// Each entry number of the journal file is one entry: one date, its debits
// equal to its credits. A file read while another workstation renumbered
// the journal splits entries over two numbers, none of them balanced.
void lancamentosEquilibrados(const Remessa &r, Resultado &res)
{
    const QString nome = u"MovimentoContabil.xml"_s;
    const ArquivoLido *mov = r.arquivo(nome);
    if (!mov) {
        if (r.esperados.contains(nome))
            res.naoFeitas << u"lançamentos de "_s + nome + u": "_s + nome + u" ausente ou ilegível"_s;
        return;
    }
    struct Lancamento {
        qint64 d = 0, c = 0;
        int registro = 0, linha = 0;
        QString data;
        bool variasDatas = false;
    };
    QHash<QString, Lancamento> lancamentos;
    // QHash keeps no order, so this list keeps the report in the order the entries first appear.
    QStringList ordem; // as the file lists them
    for (qsizetype i = 0; i < mov->registros.size(); ++i) {
        const RegistroLido &m = mov->registros.at(i);
        const QString numero = m.valor(u"numeroLancamento");
        // An entry's record, line and date come from its first row; a later row with another date
        // marks it.
        const bool novo = !lancamentos.contains(numero);
        Lancamento &l = lancamentos[numero];
        if (novo) {
            ordem.append(numero);
            l.registro = int(i + 1);
            l.linha = m.linha;
            l.data = m.valor(u"dataLancamento");
        } else if (m.valor(u"dataLancamento") != l.data) {
            l.variasDatas = true;
        }
        (m.valor(u"identificador") == u"C"_s ? l.c : l.d) += soma(m, u"valor");
    }
    // An entry can yield two findings: mixed dates and unequal debits and credits.
    for (const QString &numero : std::as_const(ordem)) {
        const Lancamento &l = lancamentos[numero];
        if (l.variasDatas)
            res.achados.append({Nivel::Erro, nome, l.linha, l.registro, u"numeroLancamento"_s,
                                u"lançamento "_s + numero + u" reúne linhas de datas diferentes"_s});
        if (l.d != l.c)
            res.achados.append({Nivel::Erro, nome, l.linha, l.registro, u"numeroLancamento"_s,
                                diferenca(u"lançamento "_s + numero + u": débitos"_s, l.d, u"créditos"_s, l.c)});
    }
}

} // namespace

void confereTotais(const Remessa &r, Resultado &res)
{
    // Each check reports its own findings or its reasons for skipping, so the order only sets the
    // order of the report.
    lancamentosEquilibrados(r, res);
    movimentoContraBalancete(r, res);
    receitaContraBalancete(r, res);
    despesaContraBalancete(r, res);
}

} // namespace vedev::conferencia
