#pragma once
// On-screen preview of a report: maximised, at 100 % zoom, with printing
// through the system's print dialog and saving as PDF.
#include "report/Relatorio.h"

#include <QPrintPreviewDialog>

namespace vedev {

namespace db { class RecordSet; }

class PreviewRelatorio : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit PreviewRelatorio(const Relatorio &relatorio, QWidget *parent = nullptr);

    const Relatorio &relatorio() const { return m_relatorio; }
    // Pages of the last rendering on the preview's printer.
    int paginas() const { return m_paginas; }
    // Writes the report as PDF; a refused write is shown as an "Erro" message.
    bool salvaPdf(const QString &caminho);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void desenha(QPrinter *impressora);
    void escolheArquivoPdf();

    Relatorio m_relatorio;
    int m_paginas = 0;
    bool m_zoomInicial = false;
};

// Shows the report in the preview and returns when it is closed.
void mostraRelatorio(const Relatorio &relatorio, QWidget *parent = nullptr);

// The main window's "Log de Erros": loads LOG_TCEAL.XML from the program's
// folder into cdsLog and previews it; without the file, only the message
// "Não há registros de Log!". A damaged file raises the record set's error
// (the caller's entry-point guard shows it).
void imprimeLogSalvo(QWidget *parent, const QString &pastaPrograma, db::RecordSet &cdsLog);

} // namespace vedev
