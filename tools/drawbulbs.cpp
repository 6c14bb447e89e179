// Build tool: draws the bulb sprite sheets, a colour sheet and its two-colour mask, at a device
// pixel ratio. The program draws other ratios itself when it starts.
//
// Usage: drawbulbs OUTDIR RATIO   (writes OUTDIR/bulbcolors[@RATIOx].png and bulbmasks[@RATIOx].png)
#include "lights/bulbsheets.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int ratio = argc == 3 ? std::atoi(argv[2]) : 0;
    if (ratio < 1) {
        std::fprintf(stderr, "usage: drawbulbs OUTDIR RATIO\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    const BulbSheets sheets = DrawBulbSheets(ratio);
    if (!sheets.colours.save(out.filePath(QStringLiteral("bulbcolors%1.png").arg(suffix)))
        || !sheets.masks.save(out.filePath(QStringLiteral("bulbmasks%1.png").arg(suffix)))) {
        std::fprintf(stderr, "drawbulbs: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
