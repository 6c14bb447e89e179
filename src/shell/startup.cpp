#include "shell/startup.h"

#include "browser/browserwindowset.h"
#include "browser/sleepingwindows.h"
#include "browser/spellchecklanguages.h"
#include "cards/cardchooser.h"
#include "history/historythread.h"
#include "history/startchoice.h"
#include "history/windowrestore.h"
#include "history/windowsession.h"
#include "music/musicbox.h"
#include "platform/browsercontrol.h"
#include "platform/browserengine.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/platform.h"
#include "platform/randomsource.h"
#include "platform/settingsstore.h"
#include "platform/appnames.h"
#include "shell/paths.h"
#include "shell/makersite.h"
#include "shell/startuptexts.h"
#include "window/formmain.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

const QString HistoryFileName = QStringLiteral("history.sqlite");
const QString WordListFileName = QStringLiteral("dictionary.txt");
const QString WindowStateFileName = QStringLiteral("windows.json");

bool RestoreAlways(const SettingsStore &settings)
{
    return settings.get(SettingsAppName, QStringLiteral("Windows"), QStringLiteral("RestoreAlways"), QStringLiteral("0"))
        == QLatin1String("1");
}

} // namespace

Startup::Startup(Platform &platform) : m_platform(platform)
{
}

// Torn down without a crash: an end as normal as leaving the event loop, whoever ends it.
Startup::~Startup()
{
    if (m_session)
        m_session->end();
}

bool Startup::Main(const QList<QUrl> &addresses)
{
    const QString makerSite = MakerSiteAddress(m_platform.settings);
    if (UpgradeReminderDue(m_platform.clock.today()))
        m_platform.messages.information(UpgradeReminderText(makerSite));

    m_platform.random.seedFromTimer();
    m_globals = InitGlobals(m_platform.screen);

    // What the last run left, read before this one writes anything.
    const QString stateFile = GetWindowsDir() + WindowStateFileName;
    qsizetype droppedWindows = 0;
    const std::optional<WindowState> previous = ReadWindowState(stateFile, &droppedWindows);
    const StartChoice choice = ChooseStart(previous, RestoreAlways(m_platform.settings));

    m_history = std::make_unique<HistoryThread>(GetWindowsDir() + HistoryFileName);
    m_form = std::make_unique<FormMain>(
        m_platform, makerSite,
        CardsGlobals{m_globals.gTwipsPerPixelX, m_globals.gTwipsPerPixelY, m_globals.gSitesFilePath});
    m_form->attachHistory(*m_history);
    QObject::connect(&m_platform.settings, &SettingsStore::problem, m_form.get(), &FormMain::SetStatusBarText);
    m_platform.browsers.setSpellCheck(
        SpellCheck{ReadSpellCheckLanguages(m_platform.settings), GetWindowsDir() + WordListFileName},
        [form = QPointer<FormMain>(m_form.get())](const QString &text) {
            if (form)
                form->SetStatusBarText(text);
        });
    m_session = std::make_unique<WindowSession>(m_form->browserWindows(), *m_history, stateFile);
    m_history->start();
    m_form->musicBox().ProbeSequencer();
    m_sleeping = std::make_unique<SleepingWindows>(m_form->browserWindows(),
                                                   SleepingWindows::ReadSettings(m_platform.settings));
    // Addresses from the command line: the first replaces the start page. It is asked for as soon
    // as the first browser window exists, while the window draws itself; windows brought back
    // bring their own pages.
    if (!choice.restore) {
        const QString first = addresses.isEmpty() ? StartPage(makerSite) : addresses.first().toString();
        QObject::connect(
            &m_form->browserWindows(), &BrowserWindowSet::browserCreated, m_form.get(),
            [first](qint16, BrowserControl *browser) { browser->Navigate(first); }, Qt::SingleShotConnection);
    }
    if (!m_form->DoInit()) {
        m_platform.messages.critical(StartupFailureText(makerSite));
        m_form->close();
        return false;
    }

    m_form->show();
    if (choice.restore) {
        restoreWindows(*previous, choice, droppedWindows);
        openInNewWindows(addresses);
        return true;
    }
    m_session->begin(false, choice.earlyEnds);
    if (!choice.message.isEmpty())
        sayOverLoading(choice.message);
    openInNewWindows(addresses.mid(1), 1);
    return true;
}

void Startup::restoreWindows(const WindowState &state, const StartChoice &choice, qsizetype droppedWindows)
{
    const QList<qint16> blank = m_session->restore(state, choice.earlyEnds);
    const QString notes = RestoreNotes(droppedWindows, blank);
    const QString text = notes.isEmpty() || choice.message.isEmpty() ? choice.message + notes
                                                                     : choice.message + QStringLiteral("; ") + notes;
    if (!text.isEmpty())
        sayOverLoading(text);
}

void Startup::OpenHandedOver(const QList<QUrl> &addresses)
{
    // A window that was closed is not brought back: the program is ending.
    if (!m_form->isVisible())
        return;
    m_form->setWindowState(m_form->windowState() & ~Qt::WindowMinimized);
    m_form->show();
    m_form->raise();
    m_form->activateWindow();

    // While the card chooser waits, every other control is disabled and a new browser window
    // would cover it: the pages open once it has closed, unless the window closed with it.
    CardChooser &chooser = m_form->chooser();
    if (chooser.ChooserOpen()) {
        QObject::connect(
            &chooser, &CardChooser::closed, m_form.get(),
            [this, addresses] {
                if (m_form->isVisible())
                    openInNewWindows(addresses);
            },
            Qt::SingleShotConnection);
        return;
    }
    openInNewWindows(addresses);
}

// Each address opens as a page's request for a new window would, as many as there is room for
// after those this start opened already.
void Startup::openInNewWindows(const QList<QUrl> &addresses, qsizetype alreadyOpened)
{
    const qsizetype room = MaxOpenedAddresses - alreadyOpened;
    for (const QUrl &address : addresses.first(std::min(addresses.size(), room))) {
        bool processed = false;
        m_form->browserWindows().NewWindow(NavigationRequest{address.toString()}, &processed);
    }
    if (addresses.size() > room)
        sayOverLoading(AddressesLeftOutText(addresses.size() - room));
}

void Startup::sayOverLoading(const QString &text)
{
    m_form->SetStatusBarText(text);
    BrowserControl *browser = m_form->browserWindows().currentBrowser();
    const auto loaded = std::make_shared<QMetaObject::Connection>();
    *loaded = QObject::connect(browser, &BrowserControl::ProgressChange, m_form.get(),
                               [this, browser, text, loaded](int progress) {
                                   if (progress != BrowserControl::ProgressFinished)
                                       return;
                                   QObject::disconnect(*loaded);
                                   if (m_form->browserWindows().currentBrowser() == browser)
                                       m_form->SetStatusBarText(text);
                               });
}
