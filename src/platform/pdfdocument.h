#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QPrinter;
class QProcess;
class QWebEngineDownloadRequest;
class QWebEnginePage;

// The PDF document a page shows in the engine's viewer, as a document: saved as the file it is,
// and printed as its own pages rather than as a picture of the viewer around them.
class PdfDocument : public QObject
{
    Q_OBJECT
public:
    static inline const QString PdfType = QStringLiteral("application/pdf");
    // Hands a file to the desktop's print service.
    static inline const QString PrintCommand = QStringLiteral("lp");

    PdfDocument(QWebEnginePage &page, QObject *parent);

    // Whether the page on screen is a PDF document: known soon after it has loaded.
    bool isShown() const { return m_shown; }
    // Writes the document into path, as the server sent it.
    void save(const QString &path, std::function<void(bool ok)> done);
    // Prints the document with the printer's settings: into its PDF file when it prints to one.
    void print(QPrinter &printer, std::function<void(bool ok)> done);
    // The engine's download of the document that save asked for: it goes to the path asked for.
    // False for any other download.
    bool take(QWebEngineDownloadRequest *request);

private:
    void ask();

    QWebEnginePage &m_page;
    bool m_shown = false;
    QUrl m_fetching;
    QString m_path;
    std::function<void(bool)> m_done;
};
