#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class ScreenMetrics
{
public:
    virtual ~ScreenMetrics() = default;
    virtual double logicalDpiX() const = 0;
    virtual double logicalDpiY() const = 0;
    // The whole screen in pixels.
    virtual QSize screenSize() const = 0;
    // The part of the screen not covered by panels, when the platform can tell.
    virtual std::optional<QRect> workArea() const = 0;
    // Device pixels to a logical pixel on the screen: 1.5 at 150 % scaling.
    virtual qreal devicePixelRatio() const = 0;
};

class QtScreenMetrics : public ScreenMetrics
{
public:
    double logicalDpiX() const override;
    double logicalDpiY() const override;
    QSize screenSize() const override;
    std::optional<QRect> workArea() const override;
    qreal devicePixelRatio() const override;
};
