#pragma once

#include <QDateTime>
#include <QFlags>

// The kinds of browsing data the user can clear.
enum class BrowsingData {
    Visits = 0x1,       // the pages visited, and the marks of visited links
    Cookies = 0x2,      // cookies and what sites keep with them
    Cache = 0x4,        // files kept to load pages faster
    SiteSettings = 0x8, // what was decided for a site: its permissions, its zoom
};
Q_DECLARE_FLAGS(BrowsingDataKinds, BrowsingData)
Q_DECLARE_OPERATORS_FOR_FLAGS(BrowsingDataKinds)

// A store of browsing data that can be cleared. Every store of the program and of the engine
// that holds some kind of it registers with the clearing, so that clearing reaches all of them.
class ClearableData
{
public:
    virtual ~ClearableData() = default;
    // The kinds it holds.
    virtual BrowsingDataKinds holds() const = 0;
    // Removes what of those kinds came since then; an invalid time means everything.
    virtual void clear(BrowsingDataKinds kinds, const QDateTime &since) = 0;
};
