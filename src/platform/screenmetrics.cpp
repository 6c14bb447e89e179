/*
 * Reads every metric from the primary screen at the time of the call, so the values follow changes
 * of resolution or scaling.
 */
#include "platform/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>

double QtScreenMetrics::logicalDpiX() const
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double QtScreenMetrics::logicalDpiY() const
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

QSize QtScreenMetrics::screenSize() const
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

std::optional<QRect> QtScreenMetrics::workArea() const
{
    // An empty available area counts as unknown rather than as a work area of no size.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (available.isEmpty())
        return std::nullopt;
    return available;
}

qreal QtScreenMetrics::devicePixelRatio() const
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}
