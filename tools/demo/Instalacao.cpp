/*
 * Lays out the demo installation under one folder and writes the TOLM.INI that points the program
 * at it. preparaPasta derives every path from the folder and the year, clears only earlier demo
 * entries when allowed, and creates the data and TABDEF folders. gravaTolmIni then writes the INI
 * and reads it back through the program's own path functions, ConexaoBeforeConnect and
 * CaminhoPadrao, to confirm they reach the same database and folders. ambienteDe feeds those
 * functions the folder, the INI path and the separator, so the Instalacao from preparaPasta is
 * what the other two need.
 */
#include "tools/demo/Instalacao.h"

#include "base/Configuracao.h"
#include "db/Conexao.h"
#include "base/IniFile.h"
#include "base/Errors.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {
Ambiente ambienteDe(const Instalacao &inst)
{
    Ambiente a;
    a.pastaPrograma = inst.pasta;
    a.arquivoIni = inst.tolmIni;
    a.separador = QDir::separator();
    return a;
}
} // namespace

Instalacao preparaPasta(const QString &pasta, int ano, bool substituir)
{
    QDir dir(pasta);
    // cleanPath removes trailing separators and dot segments, so appending one '/' gives a folder
    // path ending in exactly one separator.
    const QString abs = QDir::cleanPath(dir.absolutePath());
    Instalacao inst;
    inst.pasta = QDir::toNativeSeparators(abs + u'/');
    inst.tolmIni = inst.pasta + u"TOLM.INI"_s;
    inst.pastaDados = inst.pasta + u"ARQ"_s + QString::number(ano) + QDir::separator();
    inst.pastaTabdef = inst.pasta + u"TABDEF"_s + QDir::separator();
    inst.banco = inst.pastaDados + u"TOLM"_s + QString::number(ano) + u".FDB"_s;

    // The checks run after all paths are computed but before anything is touched, so a refused
    // folder is left unchanged.
    const QFileInfo info(abs);
    if (info.exists() && !info.isDir())
        throw Error(u"O caminho informado não é uma pasta: "_s + abs);
    if (info.exists()) {
        // Hidden entries are listed too, so a folder holding only hidden files still counts as not
        // empty.
        const QStringList conteudo = QDir(abs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (!conteudo.isEmpty()) {
            if (!substituir)
                throw Error(u"A pasta "_s + abs + u" não está vazia. Escolha uma pasta vazia ou use --substituir "
                            u"para recriar a instalação de demonstração nela."_s);
            // Only what an earlier demo left there goes away.
            for (const QString &nome : conteudo) {
                const QString caminho = abs + u'/' + nome;
                // Names match without regard to case. Any "ARQ" entry of seven characters counts,
                // which covers the data folder of any four-digit year, not only the year being
                // installed.
                const bool nossa = nome.compare(u"TOLM.INI"_s, Qt::CaseInsensitive) == 0
                                   || nome.compare(u"TOLM.INI.novo"_s, Qt::CaseInsensitive) == 0
                                   || nome.compare(u"TABDEF"_s, Qt::CaseInsensitive) == 0
                                   || (nome.startsWith(u"ARQ"_s, Qt::CaseInsensitive) && nome.size() == 7);
                if (!nossa)
                    continue;
                // Folders are removed with their contents and files one by one; the first failure
                // stops with an error and leaves the remaining entries in place.
                const bool ok = QFileInfo(caminho).isDir() ? QDir(caminho).removeRecursively() : QFile::remove(caminho);
                if (!ok)
                    throw Error(u"Não foi possível remover "_s + caminho + u" para recriar a demonstração."_s);
            }
        }
    }
    // mkpath also creates missing parents and succeeds when the folder already exists.
    for (const QString &p : {inst.pastaDados, inst.pastaTabdef})
        if (!QDir().mkpath(p))
            throw Error(u"Não é possível criar o diretório: "_s + p);
    return inst;
}

void gravaTolmIni(const Instalacao &inst, int ano)
{
    // carrega loads whatever the file holds, so keys outside the ones set below are kept when
    // grava writes it back.
    IniFile ini = IniFile::carrega(inst.tolmIni);
    const QString s = u"TOLM"_s;
    ini.defineValor(s, u"Ano"_s, QString::number(ano));
    ini.defineValor(s, u"Servidor"_s, QString());
    ini.defineValor(s, u"Caminho_Base_Dados"_s, inst.pasta);
    ini.defineValor(s, u"Diretorio_Servidor"_s, inst.pasta);
    ini.defineValor(s, u"TERMINAL_SERVICES"_s, u"N"_s);
    ini.defineValor(s, u"DLL"_s, QString());
    ini.grava();

    // The written file is read back through the program's own connection logic rather than
    // trusted, so a path rule that disagrees with this layout stops the installation here.
    const db::ConnectionParams p = parametrosDoPrograma(inst);
    // The paths are compared as QFileInfo objects rather than as strings, so differences in how
    // the same location is spelled do not count.
    if (QFileInfo(p.database) != QFileInfo(inst.banco))
        throw Error(u"O TOLM.INI gravado leva a "_s + p.database + u" em vez de "_s + inst.banco + u"."_s);
    const Ambiente a = ambienteDe(inst);
    // Both the TD and D folder keys must resolve to the folders preparaPasta created.
    if (QFileInfo(CaminhoPadrao(u"TD"_s, a)) != QFileInfo(inst.pastaTabdef)
        || QFileInfo(CaminhoPadrao(u"D"_s, a)) != QFileInfo(inst.pastaDados))
        throw Error(u"As pastas derivadas do TOLM.INI gravado não são as da instalação."_s);
}

db::ConnectionParams parametrosDoPrograma(const Instalacao &inst)
{
    return ConexaoBeforeConnect(ambienteDe(inst));
}

} // namespace vedev::demo
