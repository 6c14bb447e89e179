#pragma once

#include "platform/clearabledata.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

class BrowserControl;
class BrowserWindowSet;
class QUrl;
class SettingsStore;
class StatusBar;
class WindowKeys;

// The site whose pages share a zoom: the host, or for addresses without one (files) the scheme.
QString ZoomSite(const QUrl &url);

// Zoom per site: the factor the user chose for a site is kept in the settings ([Zoom], one key
// per site) and applied whenever a page of that site shows, in any window.
class SiteZoom : public QObject, public ClearableData
{
    Q_OBJECT
public:
    SiteZoom(SettingsStore &settings, BrowserWindowSet &windows, StatusBar &statusBar, QObject *parent = nullptr);

    // Ctrl+plus, Ctrl+minus and Ctrl+0.
    void bindKeys(WindowKeys &keys);
    // Every page that a new browser window shows takes its site's zoom.
    void watch(qint16 index, BrowserControl *browser);
    // The current page's site one step larger (direction > 0), smaller (< 0), or back to its
    // pages' own size and forgotten (0).
    void Zoom(int direction);

    BrowsingDataKinds holds() const override;
    // The settings keep no times: a zoom chosen before the program started counts as chosen at
    // its start.
    void clear(BrowsingDataKinds kinds, const QDateTime &since) override;

private:
    void addressChange(qint16 index, const QString &url, bool startedByUser);
    double siteFactor(const QString &site) const;
    void applyToSite(const QString &site, double factor);

    SettingsStore &m_settings;
    BrowserWindowSet &m_windows;
    StatusBar &m_statusBar;
    // The site each window shows, by window number.
    QHash<qint16, QString> m_sites;
    const QDateTime m_started = QDateTime::currentDateTime();
    // When each site's zoom was chosen while the program runs.
    QHash<QString, QDateTime> m_chosen;
};
