// vedev-demo: creates a demo installation (TOLM.INI, the year's database of a
// municipality of Tocantins, LDOMETAS.XML and the court's revenue table).
#include "tools/demo/ClassificacaoReceita.h"
#include "tools/demo/FaltasEstrutura.h"
#include "tools/demo/Contabilidade.h"
#include "tools/demo/Instalacao.h"
#include "tools/demo/LdoMetas.h"
#include "tools/demo/Municipio.h"
#include "tools/demo/Parametros.h"

#include "base/Errors.h"
#include "db/SqlScript.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Writes each message as its own line on stderr in the local 8-bit encoding. The flush makes
// progress lines appear while a long step is still running.
void escreve(const QString &s)
{
    std::fputs((s + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Gives megabytes with one decimal and a comma separator. 1572864 bytes become "1,5 MB".
QString tamanho(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1).replace(u'.', u',') + u" MB"_s;
}

// Adds up the sizes of all files, hidden ones included, in every subdirectory. Directory entries
// themselves add nothing.
qint64 tamanhoPasta(const QString &pasta)
{
    qint64 total = 0;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The demo's database is the bare schema plus what the suite would also
// have; tests build the bare schema alone.
void aplicaExtensao(db::Connection &conexao)
{
    // Reads the scripts from the Qt resource folder and runs them in name order, so their names
    // set the order of execution. Finding no script at all throws Error.
    QDir dir(u":/demo_esquema"_s);
    const QStringList arquivos = dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty())
        throw Error(u"Extensão do esquema da demonstração não encontrada."_s);
    for (const QString &nome : arquivos) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw FileError(u"Não foi possível ler o script "_s + f.fileName());
        db::runSqlScript(conexao, QString::fromUtf8(f.readAll()));
    }
}

} // namespace

// Exit codes are cli.exit's result on bad arguments, 0 on success, 2 on vedev::Error and 3 on any
// other std::exception.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CLI::App cli{"Cria uma instalação de demonstração do VED-EV: TOLM.INI, o banco do exercício de um município "
                 "do Tocantins, LDOMETAS.XML e a tabela de receitas do TCE em TABDEF."};
    std::string pasta;
    demo::Opcoes op;
    cli.add_option("--pasta", pasta, "Pasta da instalação (vazia ou inexistente)")->required();
    // The year must fall between 2000 and 2099, and the scale between 1 and 1000. Values not given
    // keep the defaults from Opcoes.
    cli.add_option("--ano", op.ano, "Exercício (padrão 2025)")->check(CLI::Range(2000, 2099));
    cli.add_option("--escala", op.escala,
                   "Multiplica os movimentos e valores (1 = município pequeno; 70 = cidade grande, "
                   "cerca de 105 mil empenhos e 3,3 milhões de linhas de diário)")
        ->check(CLI::Range(1, 1000));
    cli.add_flag("--substituir", op.substituir, "Recria a demonstração numa pasta que já tem uma");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return cli.exit(e);
    }
    op.pasta = QString::fromLocal8Bit(pasta.c_str());

    QElapsedTimer relogio;
    relogio.start();
    QString tolmIni;
    // Removes only the provisional ".novo" file. tolmIni is still empty if preparaPasta throws, so
    // nothing is removed in that case.
    auto desfaz = [&] {
        if (!tolmIni.isEmpty())
            QFile::remove(tolmIni);
    };
    try {
        const demo::Instalacao final = demo::preparaPasta(op.pasta, op.ano, op.substituir);
        // TOLM.INI gets its name only at the end: a run that fails or is interrupted
        // never leaves what looks like a finished installation.
        demo::Instalacao inst = final;
        // The generation writes to a name such as "TOLM.INI.novo". The final name appears only
        // through the rename near the end.
        inst.tolmIni = final.tolmIni + u".novo"_s;
        tolmIni = inst.tolmIni;
        escreve(u"Criando a demonstração do exercício "_s + QString::number(op.ano) + u" (escala "_s
                + QString::number(op.escala) + u") em "_s + inst.pasta);
        demo::gravaTolmIni(inst, op.ano);
        demo::gravaTabelaReceitas(inst.pastaTabdef + u"VEDEV_RECEITAS_2013.XML"_s);
        demo::gravaMetasFiscais(inst.pastaDados + u"LDOMETAS.XML"_s, op.ano, op.escala);

        const db::ConnectionParams params = demo::parametrosDoPrograma(inst);
        escreve(u"Criando o banco "_s + params.database);
        // A throw-away demo: no fsync per commit.
        db::criaBancoDoEsquema(params, false);
        db::Connection conexao;
        conexao.open(params);
        aplicaExtensao(conexao);
        // Called with the number of rows written so far. It prints that number with the whole
        // seconds elapsed.
        demo::Gravador g(conexao, [&](qint64 n) {
            escreve(u"  "_s + QString::number(n) + u" linhas gravadas ("_s
                        + QString::number(relogio.elapsed() / 1000) + u" s)"_s);
        });
        demo::Municipio m(g, op);
        // Set before the generation steps, which report through it (criaPatrimonio calls m.aviso
        // at its start).
        m.aviso = [&](const QString &s) { escreve(u"  "_s + s); };
        demo::criaEstrutura(m);
        demo::criaMovimentos(m);
        demo::plantaFaltasEstrutura(m);
        // criaPatrimonio reads the fichas and acquisitions left by the earlier steps and posts
        // depreciation. concluiContabilidade must therefore follow it, so the closing and balances
        // take those postings in.
        demo::criaPatrimonio(m);
        demo::criaContabilidade(m);
        demo::concluiContabilidade(m);
        demo::criaParametros(m);
        conexao.close();
        // After every posting, total debits must equal total credits. A mismatch throws, which
        // removes the provisional file and leaves no TOLM.INI.
        if (m.diario.totalDebitos() != m.diario.totalCreditos())
            throw Error(u"Diário desbalanceado na geração da demonstração."_s);

        // Elapsed milliseconds are shown as seconds with one decimal and a comma. 12345 ms prints
        // as "12,3 s".
        escreve(u"Pronto em "_s + QString::number(relogio.elapsed() / 1000.0, 'f', 1).replace(u'.', u',') + u" s: "_s
                + QString::number(g.linhas()) + u" linhas, "_s + QString::number(m.pkemp) + u" empenhos e movimentos, "_s
                + QString::number(m.diario.linhas()) + u" linhas de diário; banco "_s
                + tamanho(QFileInfo(inst.banco).size()) + u", instalação "_s + tamanho(tamanhoPasta(inst.pasta)) + u"."_s);
        // QFile::rename does not overwrite an existing file. A failure throws, and the handler
        // below then removes the provisional file.
        if (!QFile::rename(inst.tolmIni, final.tolmIni))
            throw Error(u"Não foi possível gravar "_s + final.tolmIni);
        escreve(u"Configuração: "_s + final.tolmIni);
        return 0;
    } catch (const vedev::Error &e) {
        desfaz();
        escreve(u"vedev-demo: "_s + e.message());
        return 2;
    } catch (const std::exception &e) {
        desfaz();
        escreve(u"vedev-demo: "_s + QString::fromLocal8Bit(e.what()));
        return 3;
    }
}
