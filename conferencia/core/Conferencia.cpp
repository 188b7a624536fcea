/*
 * Checks one remittance folder on disk and gathers every finding into a Resultado. The reference
 * comes from the caller, the folder name or InfoRemessa.xml, and the year from the name or
 * InfoRemessa's exercicio. The folder listing is then compared with the files that reference
 * expects. Each expected file is read against its definition, and only files read to the end go
 * into a Remessa. Once that Remessa is complete, with year and period months set, it is handed to
 * the cross-checks of Cruzamentos (references, commitments, totals).
 */
#include "conferencia/core/Conferencia.h"

#include "conferencia/core/Cruzamentos.h"
#include "conferencia/core/LeituraArquivo.h"
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vedev::conferencia {

namespace {

// The files of a reference, in calling order.
QList<const DefinicaoArquivo *> definicoesDa(const Referencia &r)
{
    // Takes the first block's generators, then the second's, so the expected names follow that
    // order.
    QList<const DefinicaoArquivo *> lista;
    for (Bloco b : {Bloco::Primeiro, Bloco::Segundo})
        for (const EntradaGerador &e : geradoresDaReferencia(r, b))
            lista << &e.definicao();
    return lista;
}

// Any file some reference carries, by its name.
const DefinicaoArquivo *definicaoPorNome(const QString &nome)
{
    // Matching is exact and case-sensitive; the first entry of the whole table with that file name
    // wins, and a name no reference carries gives null.
    for (const EntradaGerador &e : tabelaGeradores())
        if (e.definicao().arquivo == nome)
            return &e.definicao();
    return nullptr;
}

QString dataIso(const QString &dataBr)
{
    // Converts "05/07/2014" to "2014-07-05", the form the file's date elements are compared in; an
    // unparsable date gives an empty string.
    const QDate d = QDate::fromString(dataBr, u"dd/MM/yyyy"_s);
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}

// InfoRemessa's period and year against the folder's reference.
void confereInfoRemessa(const ArquivoLido &info, const Referencia &ref, int anoPasta, Resultado &res)
{
    const QString nome = info.nome;
    // Several records are reported but checking continues with the first; with no record at all
    // there is nothing more to check.
    if (info.registros.size() != 1) {
        res.achados.append({Nivel::Erro, nome, 0, 0, {},
                            u"deveria ter um único registro, tem "_s + QString::number(info.registros.size())});
        if (info.registros.isEmpty())
            return;
    }
    const RegistroLido &reg = info.registros.first();
    auto achado = [&](const QString &elemento, const QString &problema) {
        res.achados.append({Nivel::Erro, nome, reg.linha, 1, elemento, problema});
    };
    bool ok = false;
    const int bimestre = reg.valor(u"bimestre").toInt(&ok);
    if (!ok || bimestre != ref.numero())
        achado(u"bimestre"_s, u"\""_s + reg.valor(u"bimestre") + u"\" não corresponde à referência "_s + ref.codigo()
                                  + u" da pasta"_s);
    const int exercicio = reg.valor(u"exercicio").toInt(&ok);
    // The year is checked only when the folder name gave one; an anoPasta of 0 means unknown.
    if (anoPasta > 0 && (!ok || exercicio != anoPasta))
        achado(u"exercicio"_s, u"\""_s + reg.valor(u"exercicio") + u"\" não corresponde ao ano "_s
                                   + QString::number(anoPasta) + u" da pasta"_s);
    // When the name gave no year, the exercicio just parsed is used if it was numeric (ok still
    // holds that parse); without a year no dates can be checked.
    const int ano = anoPasta > 0 ? anoPasta : (ok ? exercicio : 0);
    if (ano <= 0)
        return;
    // The budget remittance has no bimonthly period, so its dates only need to fall in the year:
    // with ano 2014, each must begin with "2014-".
    if (ref.ehOrcamento()) {
        for (const QString &e : {u"dataInicio"_s, u"dataFim"_s}) {
            const QString v = reg.valor(e);
            if (!v.startsWith(QString::number(ano) + u'-'))
                achado(e, u"\""_s + v + u"\" fora do exercício "_s + QString::number(ano));
        }
        return;
    }
    // Other references must carry exactly the first and last days of their period for that year.
    const Periodo p = periodoDaReferencia(ref, ano);
    const QString ini = dataIso(p.dtini), fim = dataIso(p.dtfim);
    if (reg.valor(u"dataInicio") != ini)
        achado(u"dataInicio"_s, u"\""_s + reg.valor(u"dataInicio") + u"\" difere do início do período, "_s + ini);
    if (reg.valor(u"dataFim") != fim)
        achado(u"dataFim"_s, u"\""_s + reg.valor(u"dataFim") + u"\" difere do fim do período, "_s + fim);
}

std::optional<Referencia> referenciaDoInfo(const QString &pasta)
{
    QFile f(QDir(pasta).filePath(u"InfoRemessa.xml"_s));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression bim(u"<bimestre>(\\d)</bimestre>"_s);
    // The whole file is read as Latin-1 and only the first single-digit bimestre is taken; a "7"
    // becomes code "07" and goes through doCodigo. A file that cannot be opened, or has no such
    // element, gives nullopt.
    const QRegularExpressionMatch m = bim.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? Referencia::doCodigo(QString(u"0"_s + m.captured(1))) : std::nullopt;
}

} // namespace

std::optional<Referencia> referenciaDaPasta(const QString &nomePasta, int *ano)
{
    static const QRegularExpression bim(u"^BIM(0[1-8])(\\d{4})$"_s, QRegularExpression::CaseInsensitiveOption);
    // *ano is zeroed first, so callers see 0 for "ORC_INICIAL" and for names that do not match.
    if (ano)
        *ano = 0;
    if (nomePasta.compare(u"ORC_INICIAL"_s, Qt::CaseInsensitive) == 0)
        return Referencia::orcamento();
    // Case-insensitive: "bim072014" gives code "07" and year 2014; only codes 01 to 08 with
    // exactly four year digits match.
    const QRegularExpressionMatch m = bim.match(nomePasta);
    if (!m.hasMatch())
        return std::nullopt;
    if (ano)
        *ano = m.captured(2).toInt();
    return Referencia::doCodigo(m.captured(1));
}

Resultado conferePasta(const QString &pasta, std::optional<Referencia> referencia)
{
    Resultado res;
    res.pasta = QDir::cleanPath(pasta);
    const QFileInfo info(pasta);
    const QDir dir(pasta);
    // The folder must be readable and executable so that it can be listed and its files opened.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        res.ilegivel = true;
        res.motivoIlegivel = u"Pasta da remessa inexistente ou sem permissão de leitura: "_s + res.pasta;
        return res;
    }
    int anoPasta = 0;
    const std::optional<Referencia> daPasta = referenciaDaPasta(info.fileName(), &anoPasta);
    if (referencia && daPasta && *daPasta != *referencia)
        anoPasta = 0; // the name tells another remittance: its year says nothing either
    // An explicit reference wins; otherwise the name is tried first, then InfoRemessa.xml.
    if (!referencia)
        referencia = daPasta ? daPasta : referenciaDoInfo(pasta);
    if (!referencia) {
        res.ilegivel = true;
        res.motivoIlegivel = u"Não foi possível saber a referência da pasta "_s + res.pasta
            + u" (nem pelo nome nem por InfoRemessa.xml): informe --referencia."_s;
        return res;
    }
    const Referencia ref = *referencia;
    res.referencia = ref.codigo();

    // Hidden and system entries are listed too, so any stray file in the folder is reported;
    // directories are not listed.
    const QStringList presentes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    Remessa remessa;
    remessa.ano = anoPasta;
    const QList<const DefinicaoArquivo *> esperados = definicoesDa(ref);
    QStringList nomesEsperados;
    for (const DefinicaoArquivo *d : esperados)
        nomesEsperados << d->arquivo;
    remessa.esperados = nomesEsperados;

    // Each unexpected file is only a warning. A name that matches an expected one except for case
    // says so, and a name unknown to every reference says that instead.
    for (const QString &nome : presentes) {
        if (nomesEsperados.contains(nome))
            continue;
        QString problema = u"arquivo que a remessa "_s + ref.codigo() + u" não leva"_s;
        for (const QString &e : nomesEsperados)
            if (e.compare(nome, Qt::CaseInsensitive) == 0)
                problema = u"nome com maiúsculas e minúsculas diferentes de "_s + e;
        // The startsWith test keeps the case-mismatch message from being overwritten.
        if (!definicaoPorNome(nome) && problema.startsWith(u"arquivo"_s))
            problema = u"arquivo desconhecido numa remessa"_s;
        res.achados.append({Nivel::Aviso, nome, 0, 0, {}, problema});
    }

    for (const DefinicaoArquivo *def : esperados) {
        const QString caminho = dir.filePath(def->arquivo);
        // The presence test is case-sensitive, so a file that differs only in case is reported
        // both as an unexpected file and as a missing one.
        if (!presentes.contains(def->arquivo)) {
            res.achados.append({Nivel::Erro, def->arquivo, 0, 0, {}, u"arquivo ausente da remessa "_s + ref.codigo()});
            continue;
        }
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            res.achados.append({Nivel::Erro, def->arquivo, 0, 0, {}, u"não pôde ser lido: "_s + f.errorString()});
            continue;
        }
        // leArquivo appends its own findings to res.achados. A file not read to the end stays out
        // of the Remessa, so every cross-check treats it as absent, and the skipped-checks list
        // records why.
        ArquivoLido lido = leArquivo(def->arquivo, f.readAll(), *def, res.achados);
        if (lido.integro)
            remessa.arquivos.insert(def->arquivo, lido);
        else
            res.naoFeitas << u"cruzamentos com "_s + def->arquivo + u", que não pôde ser lido até o fim"_s;
    }

    if (const ArquivoLido *info = remessa.arquivo(u"InfoRemessa.xml"_s)) {
        confereInfoRemessa(*info, ref, anoPasta, res);
        // When the folder name gave no year, InfoRemessa's exercicio supplies it; a non-numeric
        // value gives 0 and leaves the year unknown.
        if (remessa.ano == 0 && !info->registros.isEmpty())
            remessa.ano = info->registros.first().valor(u"exercicio").toInt();
    }
    // The period months stay 0 for the budget remittance or an unknown year, and the checks that
    // depend on them then report themselves as not made.
    if (!ref.ehOrcamento() && remessa.ano > 0) {
        const Periodo p = periodoDaReferencia(ref, remessa.ano);
        remessa.mesInicial = QDate::fromString(p.dtini, u"dd/MM/yyyy"_s).month();
        remessa.mesFinal = QDate::fromString(p.dtfim, u"dd/MM/yyyy"_s).month();
    }
    // The cross-checks run only after remessa holds every readable file, its year and its months.
    confereReferencias(remessa, res);
    confereEmpenhos(remessa, res);
    confereTotais(remessa, res);
    return res;
}

} // namespace vedev::conferencia
