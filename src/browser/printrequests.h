#pragma once

#include <QHash>
#include <QSet>

class BrowserControl;

// Which of the pages' own requests to print (window.print()) get the print dialog. A page that
// asks again within QuietMs of the user dismissing a dialog it caused is answered without one,
// and so is every request of it after, until the user acts on that page: no page can bring the
// dialog back without end.
class PrintRequests
{
public:
    static constexpr qint64 QuietMs = 10000;

    // Whether a page's request at now (ms of a steady clock) gets the dialog.
    bool request(const BrowserControl *page, qint64 now);
    // A dialog the page caused was closed, whichever way.
    void dismissed(const BrowserControl *page, qint64 now);
    // A click or a key in the page, or the user's own Ctrl+P.
    void userActed(const BrowserControl *page);

private:
    QHash<const BrowserControl *, qint64> m_dismissed;
    QSet<const BrowserControl *> m_refused;
};
