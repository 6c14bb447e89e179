#pragma once

#include "browser/bulbsbyurl.h"
#include "platform/browserengine.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One position of a window's history ring.
struct BulbLink
{
    static constexpr qint16 Dark = 1;
    static constexpr qint16 Lit = 2;

    bool InUse = false;
    qint16 Color = 0;
    qint16 Side = 0;
    QString URL;
    QString Title;
    qint16 State = 0;
    // The request as it was reported, to be sent again unchanged on a revisit.
    qint32 Flags = 0;
    QString TargetFrameName;
    QByteArray PostData;
    QString Headers;
};

// A lit position a window gets back as an earlier run left it.
struct RestoredBulb
{
    qint16 position = 0;
    QString url;
    QString title;
    qint16 color = 0;
};

// A page a window shows again as it was.
struct ResumePage
{
    QString URL;
};

// What a browser window keeps while it is in the background.
struct BrowserWindow
{
    qint16 LastBulb = 0;
    std::vector<BulbLink> Bulbs; // positions 1..gBulbCount live at 0..gBulbCount-1
    QString AddressText;
    qint16 AddressSelStart = 0;
    qint16 AddressSelLength = 0;
    // The user has typed in the address box since the program last put an address there.
    bool AddressModified = false;
    QString StatusText;
    BulbsByUrl PendingBulbs;
    qint16 BusyCount = 0;
    bool BackShown = false;
    bool ForwardShown = false;
    bool ReloadShown = false;
    bool StopShown = false;
    // A page the window loads only when it next becomes current, its bulbs meanwhile shown as
    // they were: a window brought back after an unexpected end, or one that slept.
    std::optional<ResumePage> PageToResume;
    // Bringing back a page is no navigation: the load that starts it lights no new bulb (its
    // page's own last bulb blinks) and its arrival is no new visit.
    enum class Resume { None, Starting, Loading } Resuming = Resume::None;
    // Set when the window is made, for its life. A private window's pages keep nothing once the
    // program ends, and neither its bulbs nor its visits are kept anywhere.
    BrowserEngine::Profile Profile = BrowserEngine::Profile::Normal;

    bool isPrivate() const { return Profile == BrowserEngine::Profile::Private; }

    BulbLink &Bulb(qint16 position) { return Bulbs.at(position - 1); }
    const BulbLink &Bulb(qint16 position) const { return Bulbs.at(position - 1); }
};

// Puts a record into its initial state; the busy count and the pending bulbs are kept.
void ResetBrowserWindow(BrowserWindow &window, qint16 bulbCount);
