// Build tool: draws the window's SVG pictures to PNG at their own size (the SVG's view box), so
// the program only has to decode them. "NAME.svg@N" draws an extra N x N copy as NAME-N.png.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

static bool render(const QString &source, QSize size, const QString &target)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return false;
    if (size.isEmpty())
        size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(target);
}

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
        if (!render(source, QSize(side, side), out.filePath(name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "renderpictures: cannot draw %s\n", qPrintable(arg));
            return 1;
        }
    }
    return 0;
}
