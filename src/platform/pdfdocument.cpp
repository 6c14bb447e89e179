#include "platform/pdfdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

PdfDocument::PdfDocument(QWebEnginePage &page, QObject *parent) : QObject(parent), m_page(page)
{
    connect(&page, &QWebEnginePage::urlChanged, this, [this] { m_shown = false; });
    connect(&page, &QWebEnginePage::loadFinished, this, &PdfDocument::ask);
}

void PdfDocument::ask()
{
    const QUrl asked = m_page.url();
    // Asked in a world of the program's own, which no script of the page can reach to lie.
    m_page.runJavaScript(QStringLiteral("document.contentType"), QWebEngineScript::ApplicationWorld,
                         [this, guard = QPointer<PdfDocument>(this), asked](const QVariant &type) {
                             if (guard && m_page.url() == asked)
                                 m_shown = type.toString() == PdfType;
                         });
}

void PdfDocument::save(const QString &path, std::function<void(bool)> done)
{
    // One at a time: the engine's downloads are known by their address alone.
    if (m_done) {
        done(false);
        return;
    }
    m_fetching = m_page.url();
    m_path = path;
    m_done = std::move(done);
    m_page.download(m_fetching, path);
}

bool PdfDocument::take(QWebEngineDownloadRequest *request)
{
    if (!m_done || request->isSavePageDownload() || request->url() != m_fetching)
        return false;
    // The name was reserved for this document: it is written there and nowhere else.
    const QFileInfo target(m_path);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request] {
        const bool ok = request->state() == QWebEngineDownloadRequest::DownloadCompleted;
        m_fetching.clear();
        std::exchange(m_done, nullptr)(ok);
    });
    request->accept();
    return true;
}

void PdfDocument::print(QPrinter &printer, std::function<void(bool)> done)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        save(printer.outputFileName(), std::move(done));
        return;
    }
    // A printer takes the document as it is from the print service, page by page as it was made.
    auto folder = std::make_shared<QTemporaryDir>();
    const QString file = folder->filePath(QStringLiteral("document.pdf"));
    QStringList arguments{QStringLiteral("-n"), QString::number(printer.copyCount())};
    // Without a name the desktop's own printer prints it.
    if (!printer.printerName().isEmpty())
        arguments << QStringLiteral("-d") << printer.printerName();
    arguments << QStringLiteral("--") << file;
    save(file, [this, folder, arguments, done = std::move(done)](bool ok) {
        if (!ok) {
            done(false);
            return;
        }
        auto *process = new QProcess(this);
        connect(process, &QProcess::finished, this, [process, folder, done](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            done(status == QProcess::NormalExit && code == 0);
        });
        connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            done(false);
        });
        process->start(PrintCommand, arguments);
    });
}
