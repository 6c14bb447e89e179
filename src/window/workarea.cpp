/*
 * Copies the reported work area, or the whole screen from 0,0 when none; values narrowed to
 * qint16.
 */
#include "window/workarea.h"

#include "platform/screenmetrics.h"

bool GetWorkArea(const ScreenMetrics &screen, WorkArea &area)
{
    if (const auto reported = screen.workArea()) {
        area = {qint16(reported->left()), qint16(reported->top()), qint16(reported->width()),
                qint16(reported->height())};
        return true;
    }
    const QSize whole = screen.screenSize();
    area = {0, 0, qint16(whole.width()), qint16(whole.height())};
    return false;
}
