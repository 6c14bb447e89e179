#pragma once

#include <QProxyStyle>

// The style of the program's panels: Qt's own Fusion, the same on every desktop, with the sunken
// edge of the status bar and the address box around every field and list.
class FestiveStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int CaretWidth = 2;

    FestiveStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
