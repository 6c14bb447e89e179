#pragma once

#include "browser/browserwindow.h"

// How a bulb is named to the user: its page's title once one has been reported, else its URL.
inline QString BulbCaption(const BulbLink &link)
{
    return link.Title.isEmpty() ? link.URL : link.Title;
}
