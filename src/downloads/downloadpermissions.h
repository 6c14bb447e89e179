#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// Which downloads a site may start without the user. One the user asked for is always saved;
// of the rest, a site's first is saved while the user has just clicked or typed in its page, and
// for the others the user is asked once, the answer holding for that site until the program ends.
class DownloadPermissions
{
public:
    enum class Verdict { Save, Ask, Refuse };

    // What to do with a download of site; a Save without the user counts as the site's first.
    // takeRecentInput uses up the user's last click or key in the page, true when it is a few
    // seconds old at most; it is called only when the site's first download waits for it, so
    // that a download the site's answer decides leaves the click to the next.
    Verdict Consider(const QString &site, bool byUser, const std::function<bool()> &takeRecentInput);
    void Answer(const QString &site, bool allowed);

private:
    QSet<QString> m_savedOne;
    QHash<QString, bool> m_answers;
};
