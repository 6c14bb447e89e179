// Printing and saving pages on the real engine: what is written is read back, the PDF's text
// with pdftotext as a person's PDF reader would.

#include "enginefixture.h"
#include "downloads/downloadnames.h"
#include "widgets/picturebox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QWebEngineView>

namespace {

const QByteArray Letter = "<title>Letter to the North Pole</title><link rel=stylesheet href=letter.css>"
                          "<h1>Dear Santa</h1><p>A red sled, please.</p><img src=star.png>";

void servePages(HttpServer &s)
{
    s.setHtml("/letter.htm", Letter);
    s.setPage("/letter.css", {"h1 { color: green }", "text/css"});
    QFile star(QStringLiteral(":/pictures/snowflake.png"));
    star.open(QIODevice::ReadOnly);
    s.setPage("/star.png", {star.readAll(), "image/png"});
    s.setHtml("/asks.htm", cornerPage("Asks to be printed",
                                      "<button id=corner onclick='print()'>Print</button><p>Dear Santa</p>"));
}

// The text of a PDF file, as pdftotext reads it.
QString pdfText(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!reader.waitForFinished() || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// A PDF document of one page, made here.
QByteArray sleighGuide()
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Sleigh guide"));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(QPoint(400, 800), QStringLiteral("Reindeer go first"));
    painter.end();
    return document;
}

bool onLetter(const Browsing &b)
{
    b.go("/letter.htm");
    return QTest::qWaitFor([&] { return b.form().windowTitle().startsWith("Letter to the North Pole") && b.idle(); },
                           LoadTimeout);
}

} // namespace

class TestPageSaving : public QObject
{
    Q_OBJECT
private slots:
    void savedAsPdf();
    void savedWithItsResources();
    void printed_data();
    void printed();
    void printCancelled();
    void pdfDocument();
};

// Ctrl+Shift+S writes a PDF with the page's text into the download folder under its title, next
// to one saved before, and says so.
void TestPageSaving::savedAsPdf()
{
    Browsing b(servePages);
    QVERIFY(onLetter(b));
    const QString folder = DownloadFolder();
    for (const QString name : {"Letter to the North Pole.pdf", "Letter to the North Pole (1).pdf"}) {
        QVERIFY(b.focusPage());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved " + name + " in " + folder, LoadTimeout);
        const QString text = pdfText(QDir(folder).filePath(name));
        QVERIFY2(text.contains("Dear Santa") && text.contains("A red sled, please."), qPrintable(text));
    }
}

// Ctrl+S writes the page as HTML, with its stylesheet and picture in a folder beside it.
void TestPageSaving::savedWithItsResources()
{
    Browsing b(servePages);
    QVERIFY(onLetter(b));
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const QString folder = DownloadFolder();
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Saved Letter to the North Pole.html in " + folder,
                              LoadTimeout);
    QFile html(QDir(folder).filePath("Letter to the North Pole.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray saved = html.readAll();
    QVERIFY(saved.contains("Dear Santa"));
    const QDir resources(QDir(folder).filePath("Letter to the North Pole_files"));
    const QStringList files = resources.entryList(QDir::Files);
    QVERIFY2(files.contains("letter.css") && files.contains("star.png"), qPrintable(files.join(", ")));
    QVERIFY(saved.contains("Letter to the North Pole_files/letter.css"));
}

void TestPageSaving::printed_data()
{
    QTest::addColumn<bool>("byPage");
    QTest::newRow("Ctrl+P") << false;
    QTest::newRow("window.print()") << true;
}

// The print dialog is asked about the page that is to be printed, and printing it to a PDF
// file, as the dialog's "Print to file" does, writes that page's text, not the start page's
// before it.
void TestPageSaving::printed()
{
    QFETCH(bool, byPage);
    Browsing b(servePages);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/asks.htm");
    QTRY_VERIFY_WITH_TIMEOUT(b.form().windowTitle().startsWith("Asks to be printed") && b.idle(), LoadTimeout);
    QTemporaryDir out;
    b.printing.pdfFile = out.filePath("printed.pdf");
    if (byPage) {
        QVERIFY(b.clickCorner());
    } else {
        QVERIFY(b.focusPage());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.form().gCurStatusBarText(), "Printed Asks to be printed", LoadTimeout);
    QCOMPARE(b.printing.asked, 1);
    const QString text = pdfText(b.printing.pdfFile);
    QVERIFY2(text.contains("Dear Santa"), qPrintable(text));
    QVERIFY(!text.contains("Welcome"));
}

// A print dialog that is cancelled prints nothing, and the next Ctrl+P asks again.
void TestPageSaving::printCancelled()
{
    Browsing b(servePages);
    QVERIFY(onLetter(b));
    for (int asked = 1; asked <= 2; ++asked) {
        QVERIFY(b.focusPage());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(b.printing.asked, asked);
    }
    QVERIFY(!b.form().gCurStatusBarText().startsWith("Print"));
}

// A PDF document in the engine's viewer: the status bar says "Done" once it is shown, Ctrl+S
// saves the document itself, not the viewer's page around it, and Ctrl+P to a PDF file writes
// the same document.
void TestPageSaving::pdfDocument()
{
    const QByteArray guide = sleighGuide();
    Browsing b([&guide](HttpServer &s) { s.setPage("/guide.pdf", {guide, "application/pdf"}); });
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/guide.pdf");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().PicStatusBar->accessibleName(), "Done", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.windows().currentBrowser()->showsPdf(), LoadTimeout);
    // The pointer over the viewer, away from any link, leaves it so.
    QTest::mouseMove(b.page(), QPoint(200, 200));
    QCoreApplication::processEvents();
    QCOMPARE(b.form().PicStatusBar->accessibleName(), "Done");

    const QString folder = DownloadFolder();
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(b.form().gCurStatusBarText().startsWith("Saved "), LoadTimeout);
    const QString name = b.form().gCurStatusBarText().section(" in ", 0, 0).mid(6);
    QVERIFY2(name.endsWith(".pdf"), qPrintable(name));
    QFile saved(QDir(folder).filePath(name));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), guide);

    QTemporaryDir out;
    b.printing.pdfFile = out.filePath("printed.pdf");
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(b.form().gCurStatusBarText().startsWith("Printed "), LoadTimeout);
    QFile printed(b.printing.pdfFile);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.readAll(), guide);
}

EVERGLEAM_ENGINE_TEST_MAIN(TestPageSaving)

#include "tst_pagesaving.moc"
