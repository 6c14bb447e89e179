#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QStyle;
class QWidget;

// The look of every panel, prompt and dialog the program draws: the pine green and tinsel gold
// of the card chooser and the certificate page, white text, and the window's rounded font with a
// bold face of its own.
namespace FestiveLook {

inline constexpr QColor Pine{0, 75, 0};
// Where text is typed: the green of the certificate page.
inline constexpr QColor Field{0, 100, 0};
inline constexpr QColor Gold{255, 215, 0};
inline constexpr QColor Text{255, 255, 255};
// Second lines: what a download is doing, the site a question comes from.
inline constexpr QColor PaleText{216, 240, 208};
inline constexpr QColor FadedText{180, 215, 180};

// WCAG AA: text this many times lighter than its ground, or darker.
inline constexpr double MinContrast = 4.5;

inline constexpr double BodyPoints = 10.5;

QFont Font(double points = BodyPoints, bool bold = false);
QPalette Palette();

// The style of the panels: the same on every desktop, with sunken edges and a caret that shows.
QStyle *Style();

// The palette, the font and the style of widget and of every widget in it. The style is the
// same on every desktop, so a panel looks as drawn wherever the program runs.
void Dress(QWidget &widget);

// The contrast of two colours as WCAG defines it, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

} // namespace FestiveLook
