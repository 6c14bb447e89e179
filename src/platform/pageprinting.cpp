#include "platform/pageprinting.h"

#include "platform/pdfdocument.h"

#include <QDir>
#include <QPrinter>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

PagePrinting::PagePrinting(QWebEnginePage &page, QWebEngineView &view, QObject *parent)
    : QObject(parent), m_page(page), m_view(view), m_pdf(new PdfDocument(page, this))
{
    connect(&m_page, &QWebEnginePage::printRequested, this, &PagePrinting::PrintRequested);
    connect(&m_view, &QWebEngineView::printFinished, this, &PagePrinting::PrintFinished);
    connect(&m_page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString &, bool ok) {
        if (m_pdfDone)
            std::exchange(m_pdfDone, nullptr)(ok);
    });
}

// The engine prints to a printer through pictures of the pages. A PDF file, as "Print to file"
// asks for, it writes itself, text and all.
void PagePrinting::print(QPrinter *printer)
{
    // A PDF document prints as its own pages, not as a picture of the viewer around them.
    if (m_pdf->isShown()) {
        m_pdf->print(*printer, [this](bool ok) { emit PrintFinished(ok); });
        return;
    }
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges(),
                   [this](bool ok) { emit PrintFinished(ok); });
        return;
    }
    m_view.print(printer);
}

bool PagePrinting::showsPdf() const
{
    return m_pdf->isShown();
}

void PagePrinting::saveAs(const QString &filePath, BrowserControl::SaveFormat format)
{
    // A PDF document is saved as the file it is; the viewer around it is no page to save.
    if (format == BrowserControl::SaveFormat::CompleteHtml && m_pdf->isShown()) {
        m_pdf->save(filePath, [this, filePath](bool ok) { emit SaveFinished(filePath, ok); });
        return;
    }
    if (format == BrowserControl::SaveFormat::CompleteHtml) {
        m_pageSaves.append(QDir::cleanPath(filePath));
        m_page.save(filePath, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
        return;
    }
    printToPdf(filePath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {},
               [this, filePath](bool ok) { emit SaveFinished(filePath, ok); });
}

bool PagePrinting::takePageSave(QWebEngineDownloadRequest *request)
{
    if (m_pdf->take(request))
        return true;
    if (!request->isSavePageDownload())
        return false;
    const QString path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
    if (!m_pageSaves.removeOne(QDir::cleanPath(path)))
        return false;
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, path] {
        emit SaveFinished(path, request->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    request->accept();
    return true;
}

void PagePrinting::printToPdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges,
                              std::function<void(bool)> done)
{
    // One document at a time: the engine tells the end of each without telling which.
    if (m_pdfDone) {
        done(false);
        return;
    }
    m_pdfDone = std::move(done);
    m_page.printToPdf(filePath, layout, ranges);
}
