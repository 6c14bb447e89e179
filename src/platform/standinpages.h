#pragma once

#include <QUrl>

#include <optional>

// The program's own pages that take the place of a page that could not be shown, under its
// address: the history reports them as that address, and their arrival is no navigation of
// its own.
class StandInPages
{
public:
    virtual ~StandInPages() = default;

    // The address a page of the engine at url stands for, if it is one of these.
    virtual std::optional<QUrl> addressShownAt(const QUrl &url) const = 0;
    // True once, when such a page itself arrives.
    virtual bool takePageArriving() = 0;
};
