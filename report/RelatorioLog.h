#pragma once
// The error-log report (RelLog) and the main window's "Log de Erros" step.
#include "report/Relatorio.h"
#include "db/RecordSet.h"

#include <QString>

namespace vedev {

// "LOG_TCEAL.XML" in the program's folder.
QString arquivoLogSalvo(const QString &pastaPrograma);

// The error log (fields ARQUIVO, TIPOERRO, PROBLEMA, CORRECAO), one page per
// file, in the order the rows were logged.
Relatorio relatorioLog(const DadosRelatorio &log);
inline Relatorio relatorioLog(const db::RecordSet &cdsLog) { return relatorioLog(DadosRelatorio::de(cdsLog)); }

// "Log de Erros": closes cdsLog and loads the saved log into it, opened; when
// there is no saved log, shows "Não há registros de Log!" and gives false.
// A damaged file raises the record set's FileError / DatasetError.
bool carregaLogSalvo(const QString &pastaPrograma, db::RecordSet &cdsLog);

} // namespace vedev
