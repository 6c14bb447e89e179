#pragma once

#include <QString>

// One of the program's own pages shown in place of a site's: a framed notice on the window's
// green, its choices as links (class "safe" for the way back, "unsafe" for going on). Nothing
// is fetched and nothing runs: the page is all there is. The title and body are HTML.
QString ProgramPageHtml(const QString &title, const QString &body);
