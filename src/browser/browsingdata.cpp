/*
 * Works out when a clearing range starts and carries out clearing: each registered store is asked
 * to clear only the kinds it holds, and accepting the dialog runs this with the chosen kinds and
 * range.
 */
#include "browser/browsingdata.h"

#include "browser/cleardatadialog.h"
#include "browser/statusbar.h"

namespace {

constexpr qint64 HourSeconds = 60 * 60;

} // namespace

QDateTime ClearingStart(ClearingRange range, const QDateTime &now)
{
    switch (range) {
    case ClearingRange::LastHour:
        return now.addSecs(-HourSeconds);
    case ClearingRange::Today:
        // Midnight of now's date in now's time zone, so at 09:30 Today reaches back nine and a
        // half hours.
        return now.date().startOfDay();
    case ClearingRange::Everything:
        break;
    }
    // Everything, and any value outside the enum, gives an invalid QDateTime.
    return {};
}

BrowsingDataClearing::BrowsingDataClearing(PermissionStore &permissions, StatusBar &statusBar, QWidget &window,
                                           QObject *parent)
    : QObject(parent), m_permissions(permissions), m_statusBar(statusBar), m_window(window)
{
}

void BrowsingDataClearing::clear(BrowsingDataKinds kinds, const QDateTime &since) const
{
    for (ClearableData *store : m_stores) {
        // A store is called only with the kinds it holds, and not at all when it holds none of
        // those asked for.
        const BrowsingDataKinds held = store->holds() & kinds;
        if (held)
            store->clear(held, since);
    }
}

void BrowsingDataClearing::openDialog()
{
    // One dialog at a time.
    if (m_window.findChild<ClearDataDialog *>())
        return;
    auto *dialog = new ClearDataDialog(m_permissions, &m_window);
    connect(dialog, &ClearDataDialog::passwordsRequested, this, &BrowsingDataClearing::passwordsRequested);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        clear(dialog->kinds(), ClearingStart(dialog->range(), QDateTime::currentDateTime()));
        m_statusBar.SetStatusBarText(tr("Browsing data cleared"));
    });
    dialog->open();
}
