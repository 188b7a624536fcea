#include "files/accounting/NumeracaoLancamentos.h"

#include "base/Errors.h"
#include "generator/core/InstrucoesExecucao.h"
#include "generator/core/TransacaoUnica.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kPreparando = u"Aguarde\rPreparando Movimento..."_s;
const QString kSalvando = u"Aguarde\rSalvando Registros..."_s;

// Numberings run one at a time across workstations: each holds the
// installation's single row until it commits, so a second one waits here,
// before it has changed anything, instead of colliding line by line with
// the first and starting over.
const QString kUmaPorVez = u"SELECT MEXER FROM CADCLI WITH LOCK"_s;

QString limpa(const ParametrosGeracao &p)
{
    if (p.referencia.ehSetima())
        return u"update CONDIA_TCE set SEQ_SAGRES = Null  WHERE IE = 33 or IE = 34"_s;
    return u"update CONDIA_TCE set SEQ_SAGRES = Null  WHERE     (DATAE >= '{dtini}' AND DATAE <= '{dtfim}') "_s
        .replace(u"{dtini}"_s, p.dtiniSql())
        .replace(u"{dtfim}"_s, p.dtfimSql());
}

QString linhasANumerar(const ParametrosGeracao &p)
{
    return u"SELECT    A.SEQUENCIA,    CASE      WHEN (A.IE < 4) THEN '1'      WHEN ((A.IE >=4) AND (A.IE < 32)) THEN '2'      WHEN (A.IE >= 32) THEN '3'    ELSE '0'    END AS \"TIPO\",    A.DATAE,    COALESCE(A.EVENTO, 0) AS EVENTO,    COALESCE(A.CHAVE, 0) AS CHAVE,    CASE      WHEN P.GRUPO = 'O' THEN '1'      WHEN P.GRUPO = 'C' THEN '4'      WHEN P.GRUPO = 'P' THEN '3'    ELSE '3'    END \"SISTEMA\",    A.SEQ_SAGRES FROM CONDIA_TCE A INNER JOIN CONPLA_TCE P ON P.BALCO = A.BALCO  WHERE     (A.DATAE >= '{dtini}' AND A.DATAE <= '{dtfim}') AND (NOT A.BALCO IS NULL) AND (A.SEQ_SAGRES IS NULL) ORDER BY 2,3,4,5,6"_s
        .replace(u"{dtini}"_s, p.dtiniSql())
        .replace(u"{dtfim}"_s, p.dtfimSql());
}

// The entries' numbers drawn at once: the same numbers one draw per entry
// gives, without a round trip each.
QString sorteia(qint64 quantos)
{
    return u"SELECT CAST(GEN_ID(GEN_CONPLA_SAGRES_ID, "_s + QString::number(quantos)
        + u")AS INTEGER) AS COD FROM RDB$DATABASE"_s;
}

struct Linha {
    qint32 sequencia;
    qint32 numero;
};

// One write statement: the runs of consecutive SEQUENCIA with one number,
// each as three ten-digit fields (first, last, number) of one text, which
// the block walks with one UPDATE of the table. Its text never changes, so
// its preparing costs the same for any batch; it returns the lines it
// numbered (only lines still without number: one numbered or removed by
// someone else meanwhile makes the count fall short).
const QString kGrava =
    u"EXECUTE BLOCK (FAIXAS VARCHAR(30000) = ?) RETURNS (LINHAS INTEGER) AS "
    u"DECLARE I INTEGER = 1; DECLARE A INTEGER; DECLARE B INTEGER; DECLARE N INTEGER; "
    u"BEGIN LINHAS = 0; "
    u"WHILE (I < CHAR_LENGTH(FAIXAS)) DO BEGIN "
    u"A = CAST(SUBSTRING(FAIXAS FROM I FOR 10) AS INTEGER); "
    u"B = CAST(SUBSTRING(FAIXAS FROM I + 10 FOR 10) AS INTEGER); "
    u"N = CAST(SUBSTRING(FAIXAS FROM I + 20 FOR 10) AS INTEGER); "
    u"UPDATE CONDIA_TCE SET SEQ_SAGRES = :N WHERE SEQUENCIA BETWEEN :A AND :B AND SEQ_SAGRES IS NULL; "
    u"LINHAS = LINHAS + ROW_COUNT; I = I + 30; END SUSPEND; END"_s;

struct Lote {
    QString faixas;
    qint64 linhas = 0;
};

// The next batch from `inicio` (lines in SEQUENCIA order): at most
// kLinhasPorLote lines in at most kFaixasPorLote runs.
Lote proximoLote(std::vector<Linha>::const_iterator &inicio, std::vector<Linha>::const_iterator fim)
{
    Lote lote;
    int faixas = 0;
    while (inicio != fim && faixas < NumeracaoLancamentos::kFaixasPorLote
           && lote.linhas < NumeracaoLancamentos::kLinhasPorLote) {
        auto j = inicio + 1;
        while (j != fim && j->numero == inicio->numero && j->sequencia == (j - 1)->sequencia + 1)
            ++j;
        for (qint32 v : {inicio->sequencia, (j - 1)->sequencia, inicio->numero})
            lote.faixas += QString::number(v).rightJustified(10, u'0');
        lote.linhas += j - inicio;
        ++faixas;
        inicio = j;
    }
    return lote;
}

// Rows of the journal changed under the numbering (a batch numbered fewer
// lines than it was given).
class DiarioAlterado : public Error {
public:
    using Error::Error;
};

} // namespace

NumeracaoLancamentos::NumeracaoLancamentos(db::Connection &conexao, VisaoGeracao &visao,
                                           const Cancelamento &cancelamento, const ParametrosGeracao &parametros,
                                           int limiteEspera)
    : m_conexao(conexao), m_visao(visao), m_cancelamento(cancelamento), m_p(parametros),
      m_limiteEspera(limiteEspera)
{
}

std::optional<Numeracao> NumeracaoLancamentos::executa()
{
    m_numeracao = Numeracao();
    AguardeGeracao aguarde(m_visao, kPreparando);
    for (int alteracoes = 0;;) {
        std::optional<Numeracao> feita;
        int tentativas = 0;
        try {
            // A row held by another user (another numbering's lock, a journal
            // line, the entity) rolls everything back and waits, said as
            // every such wait is, up to the limit; "Cancelar" ends it.
            executaEmUmaTransacao(m_conexao, m_visao, m_cancelamento, [&] {
                if (tentativas++ > 0)
                    ++m_numeracao.esperas;
                feita = tentativa();
            }, m_limiteEspera);
            return feita;
        } catch (const DiarioAlterado &) {
            // Someone numbered or removed lines between their reading and
            // their writing: everything is read again.
            if (++alteracoes == 10)
                throw;
        } catch (const GeracaoCancelada &) {
            return std::nullopt; // rolled back: nothing changed
        }
    }
}

Numeracao NumeracaoLancamentos::tentativa()
{
    m_visao.mostraAguarde(kPreparando);
    m_conexao.query(kUmaPorVez);

    // The entity's lock is lifted for the numbering and put back in the same
    // transaction: nobody ever sees the journal unlocked.
    const db::Value entidade(m_p.entidade);
    db::RecordSet rs = m_conexao.query(instrucoes::leTravaDiario(), {entidade});
    rs.first();
    const db::Value trava = rs.eof() ? db::Value() : rs.value(u"TRAVADIARIO");
    if (!trava.isNull())
        m_conexao.execute(instrucoes::restauraTravaDiario(), {db::Value(), entidade});
    m_conexao.execute(limpa(m_p));

    // Lines of the same type, date, event and key form one entry.
    std::vector<Linha> linhas;
    qint32 grupos = 0;
    {
        // As they are fetched: the journal's lines never all in memory at once.
        const auto cursor = m_conexao.openCursor(linhasANumerar(m_p));
        const db::RecordSet &rs = cursor->row();
        const QStringList chave{u"TIPO"_s, u"DATAE"_s, u"EVENTO"_s, u"CHAVE"_s};
        QList<db::Value> anterior;
        while (cursor->next()) {
            QList<db::Value> atual;
            for (const QString &c : chave)
                atual.append(rs.value(c));
            if (grupos == 0 || atual != anterior) {
                ++grupos;
                anterior = atual;
            }
            linhas.push_back({qint32(rs.value(u"SEQUENCIA").toInt()), grupos});
        }
    }
    m_numeracao.linhas = qint64(linhas.size());
    m_numeracao.lancamentos = grupos;
    m_numeracao.lotes = 0;

    if (grupos > 0) {
        const qint64 ultimo = m_conexao.query(sorteia(grupos)).at(0, 0).toInt();
        m_numeracao.primeiro = ultimo - grupos + 1;
        const qint32 base = qint32(m_numeracao.primeiro - 1);
        for (Linha &l : linhas)
            l.numero += base;

        // Written in SEQUENCIA order: the lines of an entry join up in runs
        // and the table is visited along its key.
        std::sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) { return a.sequencia < b.sequencia; });
        m_visao.mostraAguarde(kSalvando, int(linhas.size()));
        for (auto i = linhas.cbegin(); i != linhas.cend();) {
            const Lote lote = proximoLote(i, linhas.cend());
            const qint64 gravadas = m_conexao.query(kGrava, {db::Value(lote.faixas)}).at(0, 0).toInt();
            if (gravadas != lote.linhas)
                throw DiarioAlterado(u"Linhas do diário alteradas por outro usuário durante a numeração."_s);
            ++m_numeracao.lotes;
            m_visao.avancaAguarde(int(lote.linhas));
        }
    }

    m_visao.mostraAguarde(kSalvando);
    if (!trava.isNull())
        m_conexao.execute(instrucoes::restauraTravaDiario(), {trava, entidade});
    return m_numeracao;
}

QStringList NumeracaoLancamentos::instrucoes(const ParametrosGeracao &p)
{
    return {kUmaPorVez, limpa(p), linhasANumerar(p), sorteia(3), kGrava};
}

QString NumeracaoLancamentos::problema(const std::exception &e)
{
    QString texto = u"Numeração dos lançamentos do diário não gravada, nada foi alterado: "_s;
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e)) {
        // A wait that ran out: the engine's own text says no more than this.
        if (ehEsperaPorLinha(*db))
            return texto + u"A atualização atual conflita com outro processo na rede. O Registro pode estar sendo atualizado por outro Usuário."_s;
        return texto + u"("_s + QString(db->message()).replace(u'\n', u" / "_s) + u")"_s;
    }
    if (const auto *erro = dynamic_cast<const Error *>(&e))
        return texto + erro->message();
    return texto + QString::fromLocal8Bit(e.what());
}

} // namespace vedev
