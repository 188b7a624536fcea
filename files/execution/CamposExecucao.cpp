/*
 * Helpers shared by the execution files. They build zero-padded document keys from source rows,
 * and they map a commitment movement's own key to the key the commitments file lists for it. They
 * also run a generic generation that posts one record per source row and then logs the discarded
 * rows. The mapping is read from the database on the first call to chaveEmpenhoListada and kept in
 * the generation state for the rest of the run.
 */
#include "files/execution/CamposExecucao.h"

#include "format/Formata.h"
#include "generator/core/ConferenciaRecusada.h"
#include "generator/core/EstadoGeracao.h"
#include "generator/core/ParametrosGeracao.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vedev {

// Null or blank values give 0. The sign stays in front of the padded absolute value, so -5 with
// two places gives "-05" and 7 gives "07".
QString comZeros(const LinhaOrigem &l, QStringView coluna, int casas)
{
    const db::Value &v = l.valor(coluna);
    qint64 n = 0;
    if (v.isInteger()) {
        n = v.toInt();
    } else if (!v.isNull()) {
        const QString t = v.toString().trimmed();
        if (!t.isEmpty())
            n = v.toInt();
    }
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(casas, u'0');
    return n < 0 ? QString(u"-"_s + digitos) : digitos;
}

// Year text followed by a two-digit month and a seven-digit number: 2024, 3 and 125 give
// "2024030000125".
QString chaveEmpenho(const LinhaOrigem &l, QStringView ano, QStringView mes, QStringView numero)
{
    return l.texto(ano) + comZeros(l, mes, 2) + comZeros(l, numero, 7);
}

namespace {

// Every commitment movement with its parent, as the commitments file keys
// them: a reinforcement or a negative movement takes the parent's number,
// year and month where the parent is found (each part on its own, as the
// file's COALESCEs do).
const QString kChavesEmpenho =
    u"SELECT C.EMPRESA, A.NEMPG, EXTRACT(YEAR FROM A.DATAE) AS ANO, EXTRACT(MONTH FROM A.DATAE) AS MES, "
    u"CASE WHEN A.REFORCO = 'S' OR A.VADEM < 0 THEN 'S' ELSE 'N' END AS DOPAI, D.PKEMP AS PAI, "
    u"D.NEMPG AS NEMPGPAI, EXTRACT(YEAR FROM D.DATAE) AS ANOPAI, EXTRACT(MONTH FROM D.DATAE) AS MESPAI "
    u"FROM DESPES A INNER JOIN DESDIS C ON C.FICHA = A.FICHA LEFT JOIN DESPES D ON D.PKEMP = A.PKEMPA"_s;

// The same layout as chaveEmpenho, built from texts; a blank part counts as 0, as does one
// toLongLong cannot read.
QString chave(const QString &ano, const QString &mes, const QString &numero)
{
    const auto zeros = [](const QString &t, int casas) {
        return QString::number(t.trimmed().isEmpty() ? 0 : t.toLongLong()).rightJustified(casas, u'0');
    };
    return ano + zeros(mes, 2) + zeros(numero, 7);
}

// Prefixing the trimmed entity and P or L keeps each entity's keys and both key forms apart in one
// table.
QString origem(const QString &empresa, FormaChave forma, const QString &chaveLinha)
{
    return empresa.trimmed() + (forma == FormaChave::Propria ? u"|P|"_s : u"|L|"_s) + chaveLinha;
}

// Row key -> listed key, for the keys that differ. A row key that is also the
// listed key of some commitment, or that two movements would correct
// differently, stays as it is: it cannot be told apart.
QHash<QString, QString> leChaves(db::Connection &conexao)
{
    db::RecordSet rs = conexao.query(kChavesEmpenho);
    QSet<QString> listadas;
    QHash<QString, QString> trocas;
    QSet<QString> ambiguas;
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString empresa = rs.text(u"EMPRESA").trimmed();
        const QString ano = rs.text(u"ANO"), mes = rs.text(u"MES"), numero = rs.text(u"NEMPG");
        // A movement takes its parent's parts only when it is marked and the parent row was found.
        const bool doPai = rs.text(u"DOPAI") == u"S"_s && !rs.value(u"PAI").isNull();
        const auto ou = [&](QStringView pai, const QString &proprio) {
            return rs.value(pai).isNull() ? proprio : rs.text(pai);
        };
        // Each listed part falls back to the movement's own when the parent's part is null. A
        // movement of 2024/05 number 12 whose parent is 2023/11 number 7 lists "2023110000007".
        const QString anoListado = doPai ? ou(u"ANOPAI", ano) : ano;
        const QString mesListado = doPai ? ou(u"MESPAI", mes) : mes;
        const QString listada = chave(anoListado, mesListado, doPai ? ou(u"NEMPGPAI", numero) : numero);
        // Every listed key is recorded, including those of movements that need no mapping.
        listadas.insert(empresa + u'|' + listada);
        if (!doPai)
            continue;
        // The two forms a row may carry: its own year, month and number ("2024050000012" above),
        // and the parent's year and month with its own number ("2023110000012").
        for (const auto &[forma, daLinha] : {std::pair{FormaChave::Propria, chave(ano, mes, numero)},
                                             std::pair{FormaChave::AnoMesDoPai, chave(anoListado, mesListado, numero)}}) {
            if (daLinha == listada)
                continue;
            const QString k = origem(empresa, forma, daLinha);
            const auto it = trocas.constFind(k);
            // When a second movement maps the same row key to another listed key, that row key is
            // marked ambiguous; the later value is stored but removed below.
            if (it != trocas.cend() && *it != listada)
                ambiguas.insert(k);
            trocas.insert(k, listada);
        }
    }
    // Pruning waits until every row is read, because a later movement may turn a row key into a
    // listed key.
    for (auto it = trocas.begin(); it != trocas.end();) {
        const QString empresa = it.key().section(u'|', 0, 0);
        // Everything after the second '|' is the row key, which itself holds no '|'.
        const QString daLinha = it.key().section(u'|', 2);
        if (ambiguas.contains(it.key()) || listadas.contains(empresa + u'|' + daLinha))
            it = trocas.erase(it);
        else
            ++it;
    }
    return trocas;
}

} // namespace

QString instrucaoChavesEmpenho()
{
    return kChavesEmpenho;
}

QString chaveEmpenhoListada(const LinhaOrigem &l, QStringView ano, QStringView mes, QStringView numero, FormaChave forma)
{
    const QString propria = chaveEmpenho(l, ano, mes, numero);
    std::optional<QHash<QString, QString>> &trocas = l.estado.chavesEmpenhoListadas;
    // Loaded on first use and kept in the state, so later rows reuse the result of one query.
    if (!trocas)
        trocas = leChaves(l.arquivo.execucao().conexao());
    // A key with no mapping comes back unchanged.
    return trocas->value(origem(l.texto(u"EMPRESA"), forma, propria), propria);
}

QString chaveAnoNumero(const LinhaOrigem &l, QStringView ano, QStringView numero)
{
    // Year text followed by a nine-digit number.
    return l.texto(ano) + comZeros(l, numero, 9);
}

QString documentoCredor(const LinhaOrigem &l)
{
    // Type "01" gives a 14-digit document, "02" an 11-digit one, and any other type an empty text.
    const QString tipo = l.texto(u"CODTIP").trimmed();
    if (tipo == u"01"_s)
        return FormataCampo(u"I", l.texto(u"CODCREDOR"), 14);
    if (tipo == u"02"_s)
        return FormataCampo(u"I", l.texto(u"CODCREDOR"), 11);
    return QString();
}

void registraDescartes(ArquivoEmAndamento &arquivo, const QList<Descarte> &descartes, bool filtro)
{
    const ParametrosGeracao &p = arquivo.parametros();
    for (const Descarte &d : descartes) {
        // Each discard runs as its own check and logs one indicative line per row its query
        // returns, under the same entity filter as the main query.
        fazConferencia(arquivo, d.conferencia, [&] {
            const auto rs = abreFiltrado(arquivo.execucao().conexao(), d.sql, filtro, p.entidade);
            while (rs->next())
                arquivo.LOG(Gravidade::Indicativo, d.problema(rs->row()), d.correcao);
        });
    }
}

void geraComDescartes(Execucao &execucao, const DefinicaoArquivo &definicao, const QList<Descarte> &descartes)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    const Consulta consulta = definicao.consulta(execucao.parametros());
    db::Cursor &geral = arquivo.SQL(consulta);
    // Each row fills the record, passes the definition's check when there is one, and is then
    // posted. An incomplete traversal stops before the discards and before finishing.
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &linha) {
        arquivo.preencheRegistro(linha);
        if (definicao.confere)
            definicao.confere(linha);
        arquivo.posta();
    });
    if (!completo)
        return;
    registraDescartes(arquivo, descartes, consulta.filtraEntidade);
    // A cancellation during the discard checks leaves the file unfinished.
    if (!arquivo.cancelado())
        arquivo.finaliza();
}

} // namespace vedev
