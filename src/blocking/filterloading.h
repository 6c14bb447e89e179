#pragma once

#include "blocking/filterset.h"

#include <QString>
#include <QStringList>

#include <memory>

// Debian's copies of EasyList and EasyPrivacy, which its stable updates keep current.
inline const QStringList DefaultFilterLists{
    QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easylist.txt"),
    QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easyprivacy.txt")};

// Where the filters come from: the list files, the user's own filters, and the cache of their
// compact form.
struct FilterSources
{
    QStringList lists;
    QString userFilters;
    QString cache;
};

// The filters ready for matching, and what went wrong on the way.
struct LoadedFilters
{
    std::shared_ptr<const FilterSet> filters;
    // Lists named that could not be read.
    QStringList missing;
    // Set when the compact form could not be kept for the next start.
    QString cacheProblem;
};

// Loads the compact form when it was made of the very files there are now; else reads the
// lists, compiles them and keeps the compact form for the next start. Slow the first time:
// for a thread other than the user's.
LoadedFilters LoadFilters(const FilterSources &sources);
