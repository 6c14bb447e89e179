/*
 * Builds the shared look of the panels: a font that prefers Comic Sans MS, a palette that puts the
 * pine, field and gold colours into every colour group, one style object shared by every dressed
 * widget, and a contrast measure for checking text against its ground. Dress sets the palette, the
 * font and the shared style on a widget, and sets the style on each widget found inside it at that
 * moment. Dress therefore belongs after a widget's children have been made.
 */
#include "widgets/festivelook.h"

#include "widgets/festivestyle.h"

#include <QWidget>

#include <cmath>

namespace FestiveLook {

QFont Font(double points, bool bold)
{
    QFont font;
    // Comic Neue stands in where the window's face is missing; both have a bold face of their
    // own, so bold text is never a thickened or borrowed one.
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPalette Palette()
{
    QPalette palette;
    // Sets a role in the Active and Inactive groups only, so the Disabled group can take its own
    // faded text below.
    const auto both = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    };
    // Every group, Disabled included, gets the same grounds, so a disabled control keeps the green
    // rather than a stock grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Pine);
        palette.setColor(group, QPalette::Base, Field);
        palette.setColor(group, QPalette::AlternateBase, Pine);
        palette.setColor(group, QPalette::Button, Field);
        palette.setColor(group, QPalette::Highlight, Gold);
        palette.setColor(group, QPalette::HighlightedText, Pine);
        palette.setColor(group, QPalette::ToolTipBase, Pine);
        palette.setColor(group, QPalette::ToolTipText, Text);
        palette.setColor(group, QPalette::PlaceholderText, PaleText);
        palette.setColor(group, QPalette::Light, Field.lighter(160));
        palette.setColor(group, QPalette::Midlight, Field.lighter(130));
        palette.setColor(group, QPalette::Mid, Pine.darker(130));
        palette.setColor(group, QPalette::Dark, Pine.darker(160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Link, Gold);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        both(role, Text);
    // This runs after the loop above, so Disabled text ends up faded while BrightText is left out
    // of it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, FadedText);
    return palette;
}

QStyle *Style()
{
    // A function-local static is made once, on the first call, and never deleted, so every widget
    // dressed here shares one style object.
    static QStyle *const style = new FestiveStyle;
    return style;
}

void Dress(QWidget &widget)
{
    QStyle *const style = Style();
    widget.setPalette(Palette());
    widget.setFont(Font());
    widget.setStyle(style);
    // A widget's style is its own: those inside it keep theirs unless given it too.
    for (QWidget *inside : widget.findChildren<QWidget *>())
        inside->setStyle(style);
}

namespace {

// Relative luminance of an sRGB colour: each channel from 0 to 1 is linearised and then weighted,
// so white gives 1 and black gives 0.
double luminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The brighter colour always goes on top, so the order of a and b does not matter; white
    // against black gives 1.05 / 0.05 = 21, and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace FestiveLook
