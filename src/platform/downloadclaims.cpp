/*
 * Ties downloads to the page that asked for them. Each address the page or its frames request is
 * recorded with whether the user caused it, in a list capped at AskedForKept. claim searches that
 * list newest first and consumes the match. When nothing matches, a click or key under
 * UserActivationMs old stands in, once. offer names the site and emits DownloadRequested, and
 * askAboutDownloads puts a question over the view.
 */
#include "platform/downloadclaims.h"

#include "platform/download.h"
#include "platform/pagedialog.h"

#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

DownloadClaims::DownloadClaims(QWebEnginePage &page, QWebEngineView &view, QObject *parent)
    : QObject(parent), m_page(page), m_view(view)
{
}

void DownloadClaims::noteAskedFor(const QUrl &url, bool byUser)
{
    m_askedFor.append({url, byUser});
    // The oldest entry is dropped, so a 65th address pushes out the first.
    if (m_askedFor.size() > AskedForKept)
        m_askedFor.removeFirst();
}

void DownloadClaims::noteMenuDownload(QWebEnginePage::WebAction action)
{
    if (const QWebEngineContextMenuRequest *menu = m_view.lastContextMenuRequest())
        noteAskedFor(action == QWebEnginePage::DownloadLinkToDisk ? menu->linkUrl() : menu->mediaUrl(), true);
}

DownloadClaims::Claim DownloadClaims::claim(const QUrl &url)
{
    // Newest first, so a repeated address matches its latest request; with no match, asked ends at
    // -1.
    qsizetype asked = m_askedFor.size() - 1;
    while (asked >= 0 && m_askedFor[asked].first != url)
        --asked;
    if (asked < 0)
        return Claim::None;
    // Taking the entry means one request claims at most one download.
    return m_askedFor.takeAt(asked).second ? Claim::ByUser : Claim::ByPage;
}

void DownloadClaims::noteUserActivation()
{
    m_userActivation.start();
}

bool DownloadClaims::takeUserActivation()
{
    // The activation is used up either way: it is invalidated whether or not it was still fresh.
    const bool active = m_userActivation.isValid() && m_userActivation.elapsed() < UserActivationMs;
    m_userActivation.invalidate();
    return active;
}

// The site is that of the page on screen; a window with none yet goes by the download's own.
void DownloadClaims::offer(Download *download, bool byUser)
{
    QUrl page = m_page.url();
    if (page.host().isEmpty())
        page = download->url();
    const QString site = page.port() < 0 ? page.host() : QStringLiteral("%1:%2").arg(page.host()).arg(page.port());
    emit DownloadRequested(download, site, byUser);
}

void DownloadClaims::askAboutDownloads(const QString &site, const QString &fileName,
                                       std::function<void(bool)> answered)
{
    AskOverPage(new PageDialog(PageDialog::Kind::Downloads, site,
                               tr("It has saved a file already. Save \"%1\" and the files it asks for after it, "
                                  "until the program ends?").arg(fileName),
                               QString(), false, &m_view),
                std::move(answered));
}
