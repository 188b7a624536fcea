#include "report/gui/PreviewRelatorio.h"

#include "base/Mensagem.h"
#include "base/Errors.h"
#include "base/Guarda.h"
#include "report/RelatorioLog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace vedev {

PreviewRelatorio::PreviewRelatorio(const Relatorio &relatorio, QWidget *parent)
    : QPrintPreviewDialog(parent), m_relatorio(relatorio)
{
    setWindowTitle(m_relatorio.titulo);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Lay the report out at print resolution so that the preview breaks pages
    // where the printed copy does.
    printer()->setResolution(300);
    m_relatorio.configura(*printer());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PreviewRelatorio::desenha);

    if (QToolBar *barra = findChild<QToolBar *>()) {
        barra->addSeparator();
        QAction *pdf = barra->addAction(u"Salvar PDF"_s);
        pdf->setObjectName(u"acaoSalvarPdf"_s);
        pdf->setToolTip(u"Salvar o relatório em um arquivo PDF"_s);
        connect(pdf, &QAction::triggered, this, &PreviewRelatorio::escolheArquivoPdf);
    }
}

void PreviewRelatorio::desenha(QPrinter *impressora)
{
    // A signal from the preview: errors must not cross the event loop.
    executaProtegido([&] { m_paginas = m_relatorio.desenha(*impressora); }, this);
}

void PreviewRelatorio::showEvent(QShowEvent *e)
{
    QPrintPreviewDialog::showEvent(e);
    if (m_zoomInicial)
        return;
    m_zoomInicial = true;
    // The dialog fits the page when it first lays the pages out, which may
    // come after this show; 100 % is asked once that first layout is done.
    if (auto *vista = findChild<QPrintPreviewWidget *>()) {
        auto cem = [this, vista] {
            vista->setZoomMode(QPrintPreviewWidget::CustomZoom);
            vista->setZoomFactor(1.0);
            // Keep the dialog's own controls in step: no fit button down, the zoom box at 100 %.
            for (QAction *a : findChildren<QAction *>())
                if (a->objectName().startsWith(u"fit"_s))
                    a->setChecked(false);
            for (QComboBox *c : findChildren<QComboBox *>())
                if (c->isEditable())
                    c->setEditText(u"100%"_s);
            // Start at the top of the first page.
            if (auto *area = vista->findChild<QAbstractScrollArea *>())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        };
        connect(vista, &QPrintPreviewWidget::previewChanged, this,
                [this, cem] { QTimer::singleShot(0, this, cem); }, Qt::SingleShotConnection);
        QTimer::singleShot(0, this, cem);
    }
}

bool PreviewRelatorio::salvaPdf(const QString &caminho)
{
    try {
        m_relatorio.gravaPdf(caminho);
        return true;
    } catch (const FileError &e) {
        mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
        return false;
    }
}

void PreviewRelatorio::escolheArquivoPdf()
{
    executaProtegido(
        [&] {
            QString sugestao = m_relatorio.titulo;
            sugestao.replace(QLatin1Char('/'), QLatin1Char('-')); // "VED/EV" is not a folder
            const QString nome = QFileDialog::getSaveFileName(this, u"Salvar PDF"_s,
                                                              QDir::home().filePath(sugestao + u".pdf"_s),
                                                              u"PDF (*.pdf)"_s);
            if (!nome.isEmpty())
                salvaPdf(nome);
        },
        this);
}

void mostraRelatorio(const Relatorio &relatorio, QWidget *parent)
{
    PreviewRelatorio dlg(relatorio, parent);
    dlg.exec();
}

void imprimeLogSalvo(QWidget *parent, const QString &pastaPrograma, db::RecordSet &cdsLog)
{
    if (carregaLogSalvo(pastaPrograma, cdsLog))
        mostraRelatorio(relatorioLog(cdsLog), parent);
}

} // namespace vedev
