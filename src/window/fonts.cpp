/*
 * Builds the design's fonts, telling Qt once, before the first one is made, which look-alike
 * family stands in for each design family.
 */
#include "window/fonts.h"

#include "window/design.h"

static void installSubstitutes()
{
    // A function-local static runs this block only on the first call, even when several threads
    // call at once.
    static const bool installed = [] {
        QFont::insertSubstitution(QString::fromLatin1(Design::ComicSans), QStringLiteral("Comic Neue"));
        QFont::insertSubstitution(QString::fromLatin1(Design::SansSerif), QStringLiteral("Sans Serif"));
        return true;
    }();
    Q_UNUSED(installed);
}

QFont DesignFont(const char *family, double points, bool underline)
{
    installSubstitutes();
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}
