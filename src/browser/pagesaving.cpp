/*
 * Runs the print dialog and the printing for one page at a time, and saves pages into the download
 * folder under names made from their titles. A page's own print requests pass through
 * PrintRequests, and those of hidden pages wait in m_waiting until the window set reports a new
 * current window. m_printer is the one-at-a-time guard: it is set when a dialog opens and reset
 * when the dialog is refused or printing finishes. Saving reserves a unique name first and reports
 * once the page's SaveFinished for that path arrives.
 */
#include "browser/pagesaving.h"

#include "browser/browserwindowset.h"
#include "browser/statusbar.h"
#include "widgets/windowkeys.h"
#include "downloads/downloadnames.h"
#include "platform/printsetup.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>

namespace {

// Titles run long; file names have a limit of their own.
constexpr int MaxTitleLength = 120;

} // namespace

QString SavedPageName(const QString &title, const QString &suffix, int maxBytes)
{
    // A title's slashes are no folders; a title that is a file's name ("guide.pdf") keeps its
    // own ending rather than getting it twice.
    QString name = title.left(MaxTitleLength);
    // Chopped before the slashes are replaced and the name is made fit; e.g. "guide.pdf" with
    // ".pdf" passes on "guide", so the suffix is not added twice. A blank title becomes "page".
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    // The suffix's UTF-8 size is taken off maxBytes so SafeFileName gets only what remains for the
    // title part; e.g. 255 with ".html" leaves 250.
    return SafeFileName(name.trimmed().isEmpty() ? QStringLiteral("page") : name, maxBytes - suffix.toUtf8().size()) +
           suffix;
}

PageSaving::PageSaving(BrowserWindowSet &windows, PrintSetup &setup, QWidget &window, StatusBar &statusBar,
                       QObject *parent)
    : QObject(parent), m_windows(windows), m_setup(setup), m_window(window), m_statusBar(statusBar)
{
    m_clock.start();
    connect(&windows, &BrowserWindowSet::currentChanged, this, &PageSaving::windowShown);
}

// The dialog goes before the printer it sets up.
PageSaving::~PageSaving()
{
    m_setup.close();
}

void PageSaving::watch(BrowserControl *browser)
{
    connect(browser, &BrowserControl::PrintRequested, this, [this, browser] { pageAsksToPrint(browser); });
    connect(browser, &BrowserControl::UserInput, this, [this, browser] { m_requests.userActed(browser); });
}

void PageSaving::printCurrent()
{
    BrowserControl *browser = m_windows.currentBrowser();
    // The user's own Ctrl+P clears any refusal PrintRequests holds for the page, so later requests
    // of that page get the dialog again.
    m_requests.userActed(browser);
    print(browser, false);
}

void PageSaving::pageAsksToPrint(BrowserControl *browser)
{
    // Asking again while the dialog is open is no news.
    if (m_printer)
        return;
    // Like its other questions, a hidden page's waits until its window is shown.
    if (!browser->isVisible()) {
        // Entries are QPointers, so a page closed while it waits turns null and is dropped in
        // windowShown.
        if (!m_waiting.contains(browser))
            m_waiting.append(browser);
        return;
    }
    if (!m_requests.request(browser, m_clock.elapsed())) {
        m_statusBar.SetStatusBarText(tr("This page keeps asking to print"));
        return;
    }
    print(browser, true);
}

void PageSaving::windowShown()
{
    m_waiting.removeAll(nullptr);
    BrowserControl *browser = m_windows.currentBrowser();
    // The page is taken out before pageAsksToPrint runs, so it is added back only if it is hidden
    // again; duplicates were never added, so it asks once.
    if (m_waiting.removeAll(browser) > 0)
        pageAsksToPrint(browser);
}

void PageSaving::saveCurrentAsPdf()
{
    save(m_windows.currentBrowser(), BrowserControl::SaveFormat::Pdf, QStringLiteral(".pdf"));
}

void PageSaving::saveCurrentPage()
{
    BrowserControl *browser = m_windows.currentBrowser();
    const bool pdf = browser && browser->showsPdf();
    save(browser, BrowserControl::SaveFormat::CompleteHtml, pdf ? QStringLiteral(".pdf") : QStringLiteral(".html"));
}

void PageSaving::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::Print, [this] { printCurrent(); });
    keys.bind(KeyCommand::SaveAsPdf, [this] { saveCurrentAsPdf(); });
    keys.bind(KeyCommand::SavePage, [this] { saveCurrentPage(); });
}

void PageSaving::print(BrowserControl *browser, bool byPage)
{
    if (!browser || m_printer)
        return;
    // Set before the dialog opens, so any print or page request meanwhile returns at once.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setDocName(browser->title());
    // "Print to file" writes where saved pages go, under a name of the same kind.
    const QString folder = DownloadFolder();
    const int maxBytes = MaxNameBytes(folder);
    m_printer->setOutputFileName(
        QDir(folder).filePath(UniqueFileName(folder, SavedPageName(browser->title(), QStringLiteral(".pdf"), maxBytes),
                                             maxBytes)));
    // The page is held as a QPointer, as it may be closed while the dialog is open; then the
    // printer is dropped and nothing is printed.
    m_setup.ask(*m_printer, &m_window, [this, byPage, page = QPointer<BrowserControl>(browser)](bool accepted) {
        // Only dialogs a page caused start PrintRequests' quiet time, and accepting counts as
        // closing too.
        if (byPage && page)
            m_requests.dismissed(page, m_clock.elapsed());
        if (!accepted || !page) {
            m_printer.reset();
            return;
        }
        const QString title = page->title();
        m_statusBar.SetStatusBarText(tr("Printing %1...").arg(title));
        connect(page, &BrowserControl::PrintFinished, this, [this, title](bool ok) {
            m_statusBar.SetStatusBarText(ok ? tr("Printed %1").arg(title) : tr("Could not print %1").arg(title));
            // The engine may still hold the printer while it reports.
            QMetaObject::invokeMethod(this, [this] { m_printer.reset(); }, Qt::QueuedConnection);
        }, Qt::SingleShotConnection);
        page->print(m_printer.get());
    });
}

void PageSaving::save(BrowserControl *browser, BrowserControl::SaveFormat format, const QString &suffix)
{
    if (!browser)
        return;
    const QString folder = DownloadFolder();
    const int maxBytes = MaxNameBytes(folder);
    const QString wanted = SavedPageName(browser->title(), suffix, maxBytes);
    // An empty name means none could be reserved in the folder; nothing is saved then.
    const QString name = ReserveFileName(folder, wanted, maxBytes);
    if (name.isEmpty()) {
        m_statusBar.SetStatusBarText(tr("Could not save %1: the folder %2 cannot be written to").arg(wanted, folder));
        return;
    }
    const QString path = QDir(folder).filePath(name);
    // The connection is shared into its own slot so the slot can disconnect itself once its file
    // is done; reports for other paths of the same page pass by.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(browser, &BrowserControl::SaveFinished, this,
                          [this, connection, path, name, folder](const QString &saved, bool ok) {
                              if (QDir::cleanPath(saved) != QDir::cleanPath(path))
                                  return;
                              disconnect(*connection);
                              if (ok) {
                                  m_statusBar.SetStatusBarText(tr("Saved %1 in %2").arg(name, folder));
                              } else {
                                  // The name was only taken for it.
                                  QFile::remove(path);
                                  m_statusBar.SetStatusBarText(tr("Could not save %1").arg(name));
                              }
                          });
    m_statusBar.SetStatusBarText(tr("Saving %1...").arg(name));
    browser->saveAs(path, format);
}
