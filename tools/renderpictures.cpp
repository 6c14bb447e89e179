// Build tool: draws the window's SVG pictures to PNG at their own size (the SVG's view box) and
// at twice it, so the program only has to decode them on ordinary and double-density screens.
// "NAME.svg@N" draws an N x N copy as NAME-N.png instead. The double-density copy of each is
// NAME@2x.png (NAME-N@2x.png).
#include "window/svgpicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: renderpictures OUTDIR PICTURE.svg[@SIZE]...\n");
        return 2;
    }
    const QDir out(args.first());
    out.mkpath(QStringLiteral("."));
    for (const QString &arg : args.mid(1)) {
        const QString source = arg.section(QLatin1Char('@'), 0, 0);
        const int side = arg.section(QLatin1Char('@'), 1).toInt();
        QString name = QFileInfo(source).completeBaseName();
        if (side > 0)
            name += QStringLiteral("-%1").arg(side);
        for (const auto &[ratio, suffix] : {std::pair{1, ""}, std::pair{2, "@2x"}}) {
            const QImage picture = DrawSvgPicture(source, ratio, QSize(side, side));
            if (picture.isNull() || !picture.save(out.filePath(name + QLatin1String(suffix) + QStringLiteral(".png")))) {
                std::fprintf(stderr, "renderpictures: cannot draw %s\n", qPrintable(arg));
                return 1;
            }
        }
    }
    return 0;
}
