// vedev-conferir: the pre-flight of a remittance folder.
//
//   vedev-conferir PASTA [--referencia CODE] [--relatorio FILE.pdf]
//
// One line per finding on standard output; exit code 0 clean, 1 warnings,
// 2 errors, 4 the folder cannot be read.
#include "cli/Relatorios.h"
#include "conferencia/core/Conferencia.h"

#include <CLI/CLI.hpp>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev;

// Options are parsed before any Qt object exists, so the GUI module is loaded only when a PDF
// report is requested.
int main(int argc, char **argv)
{
    CLI::App cli{"Confere uma pasta de remessa do VED-EV antes do envio ao Tribunal.", "vedev-conferir"};
    std::string pasta, referencia, relatorio;
    cli.add_option("PASTA", pasta, "Pasta da remessa (ORC_INICIAL, BIM012025, ...)")->required();
    cli.add_option("--referencia", referencia, "Referência: 00 a 08 (sem ela, a do nome da pasta ou de InfoRemessa.xml)");
    cli.add_option("--relatorio", relatorio, "Grava o relatório da conferência em PDF neste arquivo");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        // On a help request, cli.exit prints the help and its return value becomes the exit code.
        return cli.exit(e);
    } catch (const CLI::ParseError &e) {
        cli.exit(e);
        // CLI11 prints the error, but the exit code is forced to 4, the same code used for a
        // folder that cannot be read.
        return 4;
    }
    auto app = criaAplicacao(argc, argv, !relatorio.empty());

    std::optional<Referencia> ref;
    if (!referencia.empty()) {
        // doCodigo yields no value for an invalid code; when the option is absent, ref stays empty
        // and conferePasta determines the reference.
        ref = Referencia::doCodigo(QString::fromLocal8Bit(referencia.c_str()));
        if (!ref) {
            std::fputs("Referência inválida: informe 00 a 08.\n", stderr);
            return 4;
        }
    }
    const conferencia::Resultado r =
        conferencia::conferePasta(QDir::current().absoluteFilePath(QString::fromLocal8Bit(pasta.c_str())), ref);
    escreveConferencia(r, stdout);
    if (!relatorio.empty() && !gravaRelatorioConferencia(r, QString::fromLocal8Bit(relatorio.c_str())))
        return std::max(r.codigoSaida(), 4);
    return r.codigoSaida();
}
