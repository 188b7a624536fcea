#pragma once
// What vedev-gerar and vedev-conferir share: the application object (with the
// GUI module, offscreen, when a PDF report is painted) and the pre-flight's
// output.
#include "conferencia/core/Achado.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <memory>

namespace vedev {

// A QGuiApplication on the offscreen platform when `pdf`, else a QCoreApplication.
std::unique_ptr<QCoreApplication> criaAplicacao(int &argc, char **argv, bool pdf);

// The findings, one line each, the skipped checks and the summary.
void escreveConferencia(const conferencia::Resultado &r, std::FILE *saida);

// The pre-flight's report as PDF; false after telling why on standard error.
bool gravaRelatorioConferencia(const conferencia::Resultado &r, const QString &arquivo);

} // namespace vedev
