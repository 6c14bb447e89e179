#pragma once

#include "platform/browsercontrol.h"

#include <QObject>
#include <QStringList>

#include <functional>

class PdfDocument;
class QPageLayout;
class QPageRanges;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineView;

// A page printed, or saved as a PDF document or as HTML with its resources.
class PagePrinting : public QObject
{
    Q_OBJECT
public:
    PagePrinting(QWebEnginePage &page, QWebEngineView &view, QObject *parent);

    void print(QPrinter *printer);
    void saveAs(const QString &filePath, BrowserControl::SaveFormat format);
    // Takes the engine's save of this page that saveAs started (for a PDF document, its
    // download), and reports it by SaveFinished; false when the save is not one of this page's.
    bool takePageSave(QWebEngineDownloadRequest *request);
    // The page on screen is a PDF document in the engine's viewer.
    bool showsPdf() const;

signals:
    void PrintRequested();
    void PrintFinished(bool ok);
    void SaveFinished(const QString &filePath, bool ok);

private:
    void printToPdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges,
                    std::function<void(bool)> done);

    QWebEnginePage &m_page;
    QWebEngineView &m_view;
    PdfDocument *m_pdf;
    QStringList m_pageSaves;
    // Told when the PDF being written is done.
    std::function<void(bool)> m_pdfDone;
};
