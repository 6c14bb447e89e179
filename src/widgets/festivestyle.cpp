#include "widgets/festivestyle.h"

#include "widgets/sunkenedge.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

FestiveStyle::FestiveStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void FestiveStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    switch (element) {
    case PE_PanelLineEdit:
        painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
        SunkenEdge::Draw(*painter, option->rect);
        return;
    case PE_Frame:
    case PE_FrameLineEdit:
        SunkenEdge::Draw(*painter, option->rect);
        return;
    // The gold ring of the focus mark shows where the keyboard is; a second, dotted one would only
    // blur it.
    case PE_FrameFocusRect:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int FestiveStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_DefaultFrameWidth)
        return SunkenEdge::Width;
    // A caret one pixel wide is lost on a dark field.
    if (metric == PM_TextCursorWidth)
        return CaretWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int FestiveStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    // Buttons speak in words alone: no stock icon beside some and none beside others.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
