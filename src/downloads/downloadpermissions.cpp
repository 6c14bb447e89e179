/*
 * Decides a download in a fixed order: the user's own request, then the site's stored answer, then
 * the one-time first-download allowance recorded in m_savedOne.
 */
#include "downloads/downloadpermissions.h"

DownloadPermissions::Verdict DownloadPermissions::Consider(const QString &site, bool byUser,
                                                          const std::function<bool()> &takeRecentInput)
{
    if (byUser)
        return Verdict::Save;
    const auto answer = m_answers.constFind(site);
    if (answer != m_answers.cend())
        return *answer ? Verdict::Save : Verdict::Refuse;
    // The short-circuit leaves the user's input unspent once a site has had its first download.
    if (m_savedOne.contains(site) || !takeRecentInput())
        return Verdict::Ask;
    m_savedOne.insert(site);
    return Verdict::Save;
}

void DownloadPermissions::Answer(const QString &site, bool allowed)
{
    m_answers.insert(site, allowed);
}
