#pragma once

#include <QObject>
#include <QString>

class Announcer;
class BrowserControl;
class BrowserWindowSet;
class Downloads;
class FindBar;
class MusicBox;
class SiteCards;

// What a screen reader's user is told without asking, as it happens: the current window's page
// loaded (its title) or failed, another window made current (its number and page), the music
// switched (with its song), a card made or opened, a download saved or refused, the count of
// matches as a search in the page ends. Background
// windows' pages come and go unsaid; the user hears of them on switching to them.
class Announcements : public QObject
{
    Q_OBJECT
public:
    struct Sources
    {
        BrowserWindowSet &windows;
        MusicBox &music;
        SiteCards &cards;
        Downloads &downloads;
        FindBar &findBar;
    };

    Announcements(Announcer &announcer, Sources sources, QObject *parent = nullptr);

private:
    void watch(qint16 index, BrowserControl *browser);
    void pageLoaded(qint16 index);
    void currentChanged(qint16 index);
    void musicSwitched();
    // What a window's page is called: its title, or its address before it has one.
    QString pageName(qint16 index) const;

    Announcer &m_announcer;
    Sources m_sources;
    qint16 m_current = 0;
    bool m_musicOn = false;
    bool m_songSaid = false;
    bool m_downloadEnded = false;
};
