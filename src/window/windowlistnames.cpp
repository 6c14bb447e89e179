/*
 * Keeps each window-list row's accessible text in step with its browser's title. browserCreated
 * connects the new browser's TitleChange to name. name finds rows by the window number stored
 * under Qt::UserRole and updates every match; an empty title leaves just the number.
 */
#include "window/windowlistnames.h"

#include "browser/browserwindowset.h"
#include "platform/browsercontrol.h"

#include <QListWidget>

WindowListNames::WindowListNames(QListWidget &list, BrowserWindowSet &windows, QObject *parent)
    : QObject(parent), m_list(list)
{
    connect(&windows, &BrowserWindowSet::browserCreated, this, &WindowListNames::watch);
}

void WindowListNames::watch(qint16 index, BrowserControl *browser)
{
    connect(browser, &BrowserControl::TitleChange, this, [this, index](const QString &title) { name(index, title); });
}

void WindowListNames::name(qint16 index, const QString &title)
{
    for (int row = 0; row < m_list.count(); ++row) {
        QListWidgetItem *item = m_list.item(row);
        if (item->data(Qt::UserRole).toInt() == index)
            item->setData(Qt::AccessibleTextRole, title.isEmpty() ? QString::number(index)
                                                                  : tr("%1: %2").arg(index).arg(title));
    }
}
