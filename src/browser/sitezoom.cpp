/*
 * Remembers a zoom factor per site in the settings and applies it to a window whenever its page's
 * address changes. m_sites maps each window index to the site on screen there, so a change made
 * with the zoom keys reaches every window showing the same site. m_chosen records when each site's
 * factor was set, which clear uses to undo only the recent choices. A factor of 1.0 is kept as no
 * entry at all.
 */
#include "browser/sitezoom.h"

#include "browser/browserwindowset.h"
#include "browser/zoomsteps.h"
#include "browser/statusbar.h"
#include "widgets/windowkeys.h"
#include "platform/appnames.h"
#include "platform/browsercontrol.h"
#include "platform/settingsstore.h"

#include <QUrl>

namespace {

const QString ZoomSection = QStringLiteral("Zoom");

} // namespace

QString ZoomSite(const QUrl &url)
{
    // Addresses without a host, such as file addresses, share one zoom for their scheme.
    return url.host().isEmpty() ? url.scheme() : url.host().toLower();
}

SiteZoom::SiteZoom(SettingsStore &settings, BrowserWindowSet &windows, StatusBar &statusBar, QObject *parent)
    : QObject(parent), m_settings(settings), m_windows(windows), m_statusBar(statusBar)
{
}

// A factor the settings file gives that is none, or beyond the steps, counts as none.
double SiteZoom::siteFactor(const QString &site) const
{
    bool ok = false;
    const double factor = m_settings.get(SettingsAppName, ZoomSection, site, QString()).toDouble(&ok);
    // Both the parse and the range must pass; e.g. "abc", or a value above MaximumZoom, gives 1.0.
    return ok && factor >= MinimumZoom && factor <= MaximumZoom ? factor : 1.0;
}

void SiteZoom::watch(qint16 index, BrowserControl *browser)
{
    connect(browser, &BrowserControl::AddressChange, this,
            [this, index](const QString &url, bool startedByUser) { addressChange(index, url, startedByUser); });
}

// Only the page on screen counts: a navigation just asked for has not left its page yet.
void SiteZoom::addressChange(qint16 index, const QString &url, bool startedByUser)
{
    if (startedByUser)
        return;
    const QString site = ZoomSite(QUrl(url));
    m_sites.insert(index, site);
    // The settings value is read afresh on each change of address, so an edited file takes effect
    // on the next page shown.
    m_windows.Browser(index)->setZoomFactor(siteFactor(site));
}

void SiteZoom::bindKeys(WindowKeys &keys)
{
    keys.bind(KeyCommand::ZoomIn, [this] { Zoom(1); });
    keys.bind(KeyCommand::ZoomOut, [this] { Zoom(-1); });
    keys.bind(KeyCommand::ZoomReset, [this] { Zoom(0); });
}

void SiteZoom::Zoom(int direction)
{
    const qint16 current = m_windows.gCurBrowser();
    BrowserControl *browser = m_windows.currentBrowser();
    const double factor = direction == 0 ? 1.0 : StepZoom(browser->zoomFactor(), direction);
    const auto site = m_sites.constFind(current);
    if (site == m_sites.cend()) {
        // Nothing has shown yet: there is no site to remember it for.
        browser->setZoomFactor(factor);
    } else {
        // 1.0 removes the site's entry rather than storing it, so the settings hold only sites
        // zoomed away from normal.
        if (factor == 1.0)
            m_settings.remove(SettingsAppName, ZoomSection, *site);
        else
            m_settings.save(SettingsAppName, ZoomSection, *site, QString::number(factor));
        m_chosen.insert(*site, QDateTime::currentDateTime());
        applyToSite(*site, factor);
    }
    m_statusBar.SetStatusBarText(tr("Zoom %1%").arg(qRound(factor * 100)));
}

void SiteZoom::applyToSite(const QString &site, double factor)
{
    for (auto shown = m_sites.cbegin(); shown != m_sites.cend(); ++shown) {
        if (shown.value() == site)
            m_windows.Browser(shown.key())->setZoomFactor(factor);
    }
}

BrowsingDataKinds SiteZoom::holds() const
{
    return BrowsingData::SiteSettings;
}

void SiteZoom::clear(BrowsingDataKinds kinds, const QDateTime &since)
{
    if (!kinds.testFlag(BrowsingData::SiteSettings))
        return;
    // A since at or before m_started clears every site's setting and resets each shown window; a
    // later one undoes only the choices m_chosen records at or after it.
    if (!since.isValid() || since <= m_started) {
        m_settings.remove(SettingsAppName, ZoomSection, QString());
        m_chosen.clear();
        for (auto shown = m_sites.cbegin(); shown != m_sites.cend(); ++shown)
            m_windows.Browser(shown.key())->setZoomFactor(1.0);
        return;
    }
    for (auto chosen = m_chosen.begin(); chosen != m_chosen.end();) {
        if (chosen.value() < since) {
            ++chosen;
            continue;
        }
        m_settings.remove(SettingsAppName, ZoomSection, chosen.key());
        applyToSite(chosen.key(), 1.0);
        // erase returns the next entry, so the loop goes on without skipping one.
        chosen = m_chosen.erase(chosen);
    }
}
