#include "window/announcements.h"

#include "browser/browserwindowset.h"
#include "browser/findbar.h"
#include "cards/sitecards.h"
#include "downloads/downloads.h"
#include "music/musicbox.h"
#include "platform/browsercontrol.h"
#include "widgets/announcer.h"

Announcements::Announcements(Announcer &announcer, Sources sources, QObject *parent)
    : QObject(parent), m_announcer(announcer), m_sources(sources)
{
    BrowserWindowSet &windows = sources.windows;
    connect(&windows, &BrowserWindowSet::browserCreated, this, &Announcements::watch);
    connect(&windows, &BrowserWindowSet::currentChanged, this, &Announcements::currentChanged);
    m_current = windows.gCurBrowser();

    m_musicOn = sources.music.gMusicOn();
    connect(&sources.music, &MusicBox::switched, this, &Announcements::musicSwitched);

    SiteCards &cards = sources.cards;
    connect(&cards, &SiteCards::cardMade, this, [this, &cards](qint16 index) {
        m_announcer.say(tr("Card made: %1").arg(cards.CardName(index)));
    });
    connect(&cards, &SiteCards::cardOpened, this, [this, &cards](qint16 index) {
        m_announcer.say(tr("Opening card: %1").arg(cards.CardName(index)));
    });

    connect(&sources.findBar, &FindBar::outcomeShown, &announcer, &Announcer::say);

    // A download's end changes its entry just before the status bar is told how it went: those
    // words are said, and not those of its progress.
    Downloads &downloads = sources.downloads;
    connect(&downloads, &Downloads::entryChanged, this,
            [this, &downloads](qsizetype row) { m_downloadEnded = !downloads.entry(row).running(); });
    connect(&downloads, &Downloads::statusText, this, [this](const QString &text) {
        if (std::exchange(m_downloadEnded, false))
            m_announcer.say(text);
    });
}

void Announcements::watch(qint16 index, BrowserControl *browser)
{
    connect(browser, &BrowserControl::PageLoaded, this, [this, index] { pageLoaded(index); });
    connect(browser, &BrowserControl::PageFailed, this, [this, index](const QString &url) {
        if (index == m_sources.windows.gCurBrowser())
            m_announcer.say(tr("Could not open the page %1").arg(url));
    });
    connect(browser, &BrowserControl::PromptShown, this, [this, index](const QString &question) {
        if (index == m_sources.windows.gCurBrowser())
            m_announcer.say(question);
    });
}

void Announcements::pageLoaded(qint16 index)
{
    if (index == m_sources.windows.gCurBrowser())
        m_announcer.say(tr("Page loaded: %1").arg(pageName(index)));
}

void Announcements::currentChanged(qint16 index)
{
    // The first window is current as the program starts, before there is anything to switch from.
    const qint16 previous = std::exchange(m_current, index);
    if (previous == 0 || previous == index)
        return;
    // A new window has no page yet: its page is said as it loads.
    const QString page = pageName(index);
    m_announcer.say(page.isEmpty() ? tr("Window %1").arg(index) : tr("Window %1: %2").arg(index).arg(page));
}

void Announcements::musicSwitched()
{
    // Said as the music goes on or off, and once more when the first song is known; the songs
    // that follow each other are not.
    const MusicBox &music = m_sources.music;
    const bool on = music.gMusicOn();
    const bool songKnown = on && music.gSongStarted();
    if (on == std::exchange(m_musicOn, on) && (!songKnown || m_songSaid))
        return;
    m_songSaid = songKnown;
    m_announcer.say(music.switchName());
}

QString Announcements::pageName(qint16 index) const
{
    const BrowserControl *browser = m_sources.windows.Browser(index);
    const QString title = browser ? browser->title() : QString();
    return title.isEmpty() ? m_sources.windows.gBrowserWindows(index).AddressText : title;
}
