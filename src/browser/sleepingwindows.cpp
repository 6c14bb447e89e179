/*
 * Tracks since when each browser window has been hidden and, once a second, passes every window's
 * state to SleepChangesDue and applies the sleep states it returns. windowShown and windowWoke
 * keep m_hiddenSince, keyed by window number, in step with which window is current. check reads
 * that map together with each browser's lifecycle and the downloads gathered for each window since
 * its browser was created.
 */
#include "browser/sleepingwindows.h"

#include "browser/browserwindowset.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "platform/settingsstore.h"

namespace {

const QString WindowsSection = QStringLiteral("Windows");

int positiveSetting(const SettingsStore &settings, const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = settings.get(SettingsAppName, WindowsSection, key, QString::number(defaultValue)).toInt(&ok);
    // A value that does not parse as a number, or is zero or negative, falls back to the default:
    // "0" or "abc" for LiveWindows gives 2.
    return ok && value > 0 ? value : defaultValue;
}

} // namespace

SleepSettings SleepingWindows::ReadSettings(const SettingsStore &settings)
{
    return SleepSettings{
        positiveSetting(settings, QStringLiteral("LiveWindows"), SleepSettings::DefaultLiveWindows),
        positiveSetting(settings, QStringLiteral("SleepAfterSeconds"), SleepSettings::DefaultSleepAfterSeconds)};
}

SleepingWindows::SleepingWindows(BrowserWindowSet &windows, const SleepSettings &settings, QObject *parent)
    : QObject(parent), m_windows(windows), m_settings(settings)
{
    connect(&windows, &BrowserWindowSet::currentChanged, this, &SleepingWindows::windowShown);
    connect(&windows, &BrowserWindowSet::browserCreated, this, [this](qint16 index, BrowserControl *browser) {
        // index is captured by value, so each browser's signals stay tied to the window number it
        // was created under.
        connect(browser, &BrowserControl::Woke, this, [this, index] { windowWoke(index); });
        connect(browser, &BrowserControl::DownloadRequested, this,
                [this, index](Download *download) { m_downloads[index].append(download); });
    });
    m_clock.start();
    m_timer.setInterval(CheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SleepingWindows::check);
    m_timer.start();
}

void SleepingWindows::windowShown(qint16 index)
{
    // m_shown is 0 until a window is shown; the windows are numbered from 1, so 0 means none and
    // gets no entry.
    if (m_shown != 0)
        m_hiddenSince.insert(m_shown, m_clock.elapsed());
    // The shown window loses its entry, so once it is hidden again its time starts fresh and not
    // from an older hiding.
    m_hiddenSince.remove(index);
    m_shown = index;
}

void SleepingWindows::windowWoke(qint16 index)
{
    // A current window keeps no entry; a hidden one that woke restarts its hidden time from now,
    // so it is not put straight back to sleep.
    if (index != m_shown)
        m_hiddenSince.insert(index, m_clock.elapsed());
}

void SleepingWindows::check()
{
    const qint64 now = m_clock.elapsed();
    std::vector<WindowSleepRecord> records;
    // Slots run from 1 to gWindowSlots, and a slot without a browser gives no record.
    for (qint16 i = 1; i <= m_windows.gWindowSlots(); ++i) {
        const BrowserControl *browser = m_windows.Browser(i);
        // A window brought back and never selected has no page yet.
        if (!browser)
            continue;
        // A live download keeps a window awake, just as the browser's own mustStayAwake does.
        WindowSleepRecord record{i, std::nullopt, browser->lifecycle(), browser->mustStayAwake() || downloading(i),
                                 browser->mayDiscard()};
        // A window made and never shown is hidden since it was first seen here.
        if (i != m_shown) {
            if (!m_hiddenSince.contains(i))
                m_hiddenSince.insert(i, now);
            record.hiddenSinceMs = m_hiddenSince.value(i);
        }
        records.push_back(record);
    }
    // Each change names a window that gave a record in the loop above.
    for (const SleepChange &change : SleepChangesDue(records, now, m_settings))
        m_windows.Browser(change.index)->sleep(change.state);
}

bool SleepingWindows::downloading(qint16 index)
{
    // operator[] makes an empty list for a window that has had no download yet.
    QList<QPointer<Download>> &downloads = m_downloads[index];
    // A download that was deleted (its QPointer is null) or is in any state but Undecided or
    // Running is dropped, so the list holds only the downloads still under way.
    downloads.removeIf([](const QPointer<Download> &download) {
        return !download || (download->state() != Download::State::Undecided && download->state() != Download::State::Running);
    });
    return !downloads.isEmpty();
}
