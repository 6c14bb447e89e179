/*
 * Checks BitBlt, which copies a block from one QImage into another under a raster operation,
 * against pixel values worked out by hand. The helpers build the inputs: row makes a single line
 * of given colours, and noise makes a seeded random picture whose device size is its logical size
 * times the device pixel ratio, so every run is repeatable. The tests cover copy, xor and and on
 * single pixels, the xor–and–xor masking sequence, clipping at the edges of both images in logical
 * units, overlapping copies within one image, and inputs that are not 32-bit RGB. Most tests
 * compare every device pixel of the destination, not only the block.
 */
#include "densityrows.h"
#include "widgets/blocktransfer.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Opaque black has all colour bits 0 and white all 1, so under SRCAND a black mask pixel clears
// the destination and a white one leaves it as it was.
constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

QImage row(const QList<QRgb> &pixels)
{
    // One pixel high with one pixel per entry, in the 32-bit format that BitBlt results are
    // compared in.
    QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels[x]);
    return image;
}

// Random colours in every device pixel of a w x h logical image.
QImage noise(int w, int h, quint32 seed, qreal ratio = 1)
{
    // A fixed seed gives the same image on every run, so a failure can be repeated, while
    // different seeds give unrelated images.
    QRandomGenerator random(seed);
    // The device size is the logical size scaled: noise(16, 16, 1, 2) is 32 by 32 device pixels.
    QImage image(int(w * ratio), int(h * ratio), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // bounded(0x1000000) gives any 24-bit colour, and the alpha byte is forced to 0xff, so
        // every pixel is opaque.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000 | random.bounded(0x1000000u));
    }
    // Set last, so callers pass logical positions to BitBlt while their pixel loops walk device
    // pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

class TestBlockTransfer : public QObject
{
    Q_OBJECT
private slots:
    void rasterOps_data();
    void rasterOps();
    void maskComposition_data() { DensityRows(); }
    void maskComposition();
    void clipping_data();
    void clipping();
    void withinOneImage();
    void otherFormats();
};

void TestBlockTransfer::rasterOps_data()
{
    QTest::addColumn<int>("rop");
    QTest::addColumn<QList<QRgb>>("source");
    QTest::addColumn<QList<QRgb>>("dest");
    QTest::addColumn<QList<QRgb>>("result");
    // Worked xor: 0x123456 xor 0x654321 is 0x777777, and the alpha byte stays 0xff in every
    // result.
    const QList<QRgb> colours{0xff123456, 0xffff7b39, 0xff0000ff, 0xff808080};
    const QList<QRgb> under{0xff654321, 0xff00ff00, 0xffffffff, 0xff000000};
    QTest::newRow("copy") << int(SRCCOPY) << colours << under << colours;
    QTest::newRow("xor") << int(SRCINVERT) << colours << under
                         << QList<QRgb>{0xff777777, 0xffff8439, 0xffffff00, 0xff808080};
    // 0x123456 and 0x654321 share no set bit, so the first pixel turns black; 0xff7b39 and pure
    // green keep only 0x007b00.
    QTest::newRow("and") << int(SRCAND) << colours << under
                         << QList<QRgb>{0xff000000, 0xff007b00, 0xff0000ff, 0xff000000};
    // A black mask pixel is all bits 0, a white one all bits 1.
    QTest::newRow("and with a black and white mask")
        << int(SRCAND) << QList<QRgb>{Black, White, Black, White} << under
        << QList<QRgb>{Black, 0xff00ff00, Black, Black};
    // Xoring the xor row's result with its source restores that row's destination, since a xor (a
    // xor b) is b.
    QTest::newRow("xor twice gives back") << int(SRCINVERT) << colours << QList<QRgb>{0xff777777, 0xffff8439,
                                                                                     0xffffff00, 0xff808080}
                                          << under;
}

void TestBlockTransfer::rasterOps()
{
    QFETCH(int, rop);
    QFETCH(QList<QRgb>, source);
    QFETCH(QList<QRgb>, dest);
    QFETCH(QList<QRgb>, result);
    QImage target = row(dest);
    // The block is the whole row, taken from the source's corner to the destination's corner; the
    // raster op is stored in the table as an int and cast back.
    BitBlt(target, 0, 0, int(source.size()), 1, row(source), 0, 0, RasterOp(rop));
    QCOMPARE(target, row(result));
}

// Background, then xor the picture, and the mask, xor the picture again: the background where
// the mask is white, the picture where it is black, for any colours.
void TestBlockTransfer::maskComposition()
{
    QFETCH(qreal, ratio);
    const QImage background = noise(16, 16, 1, ratio);
    const QImage picture = noise(16, 16, 2, ratio);
    // Copying the background gives the mask the same device size and ratio before every pixel is
    // overwritten.
    QImage mask = background;
    // (x*7 + y*3) % 5 < 2 blacks out two of every five residues: at (0,0) it is 0, black; at (1,0)
    // it is 2, white.
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? Black : White);
    }
    // The cell starts as unrelated noise, which shows that the first SRCCOPY replaces it
    // completely.
    QImage cell = noise(16, 16, 3, ratio);
    BitBlt(cell, 0, 0, 16, 16, background, 0, 0, SRCCOPY);
    BitBlt(cell, 0, 0, 16, 16, picture, 0, 0, SRCINVERT);
    // Trace: after the copy and xor the cell is B xor P; and with white keeps it, and with black
    // clears it to 0; the last xor gives B xor P xor P = B, or 0 xor P = P.
    BitBlt(cell, 0, 0, 16, 16, mask, 0, 0, SRCAND);
    BitBlt(cell, 0, 0, 16, 16, picture, 0, 0, SRCINVERT);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb expected = mask.pixel(x, y) == White ? background.pixel(x, y) : picture.pixel(x, y);
            QCOMPARE(cell.pixel(x, y), expected);
        }
    }
}

// Positions and sizes are logical: at ratio 2 each names two device pixels, every one of them
// transferred on its own.
void TestBlockTransfer::clipping_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("block");    // in the destination
    QTest::addColumn<QPoint>("from");    // its corner in the source
    QTest::addColumn<QRect>("changed");  // what of the destination takes the source
    for (const qreal ratio : {1.0, 2.0}) {
        // A local lambda names each row with its ratio, such as inside, 2x, and returns the row so
        // the other columns chain on.
        const auto row = [ratio](const char *name) -> QTestData & { return QTest::addRow("%s, %gx", name, ratio) << ratio; };
        row("inside") << QRect(2, 3, 4, 2) << QPoint(1, 1) << QRect(2, 3, 4, 2);
        row("off the destination's left and top") << QRect(-2, -1, 4, 3) << QPoint(0, 0) << QRect(0, 0, 2, 2);
        row("off the destination's right and bottom") << QRect(6, 6, 5, 5) << QPoint(0, 0) << QRect(6, 6, 2, 2);
        // Source columns -3 to 0 are asked for; only column 0 exists, and it lands at destination
        // column 3 + 3 = 6, one column wide.
        row("off the source's left") << QRect(3, 3, 4, 2) << QPoint(-3, 0) << QRect(6, 3, 1, 2);
        // The source is 10 rows high, so of rows 8 to 11 only 8 and 9 are copied, to destination
        // rows 0 and 1.
        row("off the source's bottom") << QRect(0, 0, 2, 4) << QPoint(0, 8) << QRect(0, 0, 2, 2);
        // Column 8 lies past the 8-pixel-wide destination, so nothing changes.
        row("wholly outside") << QRect(8, 0, 3, 3) << QPoint(0, 0) << QRect();
    }
}

void TestBlockTransfer::clipping()
{
    QFETCH(qreal, ratio);
    QFETCH(QRect, block);
    QFETCH(QPoint, from);
    QFETCH(QRect, changed);
    // The ratios are 1 and 2, so the int cast is exact; it scales logical rects and points to
    // device pixels.
    const int r = int(ratio);
    const QImage source = noise(10, 10, 3, ratio);
    const QImage before = noise(8, 8, 4, ratio);
    QImage dest = before;
    BitBlt(dest, block.x(), block.y(), block.width(), block.height(), source, from.x(), from.y(), SRCCOPY);
    // Destination pixel p takes source pixel p + shift: for the left and top case the shift is
    // (2,1), so destination (0,0) reads source (2,1).
    const QPoint shift = (from - block.topLeft()) * r;
    // At ratio 2, QRect(2, 3, 4, 2) becomes device rect (4, 6, 8, 4); an empty changed rect
    // contains no pixel, so the whole destination must equal before.
    const QRect changedPixels(changed.topLeft() * r, changed.size() * r);
    for (int y = 0; y < dest.height(); ++y) {
        for (int x = 0; x < dest.width(); ++x) {
            const QRgb expected
                = changedPixels.contains(x, y) ? source.pixel(QPoint(x, y) + shift) : before.pixel(x, y);
            QCOMPARE(dest.pixel(x, y), expected);
        }
    }
}

// Overlapping blocks within one image move as a whole, never reading what they just wrote.
void TestBlockTransfer::withinOneImage()
{
    const QImage before = noise(12, 4, 5);
    QImage image = before;
    // Destination (2,1)–(9,3) overlaps source (0,0)–(7,2); a top-down row copy would read row 1
    // after overwriting it, so the result is checked against the untouched copy.
    BitBlt(image, 2, 1, 8, 3, image, 0, 0, SRCCOPY);
    QCOMPARE(image.copy(2, 1, 8, 3), before.copy(0, 0, 8, 3));
    // Row 0 lies above the block and must stay as it was.
    QCOMPARE(image.copy(0, 0, 12, 1), before.copy(0, 0, 12, 1));
}

// A two-colour mask as loaded from its file, and a destination that is not yet 32-bit RGB.
void TestBlockTransfer::otherFormats()
{
    // A one-bit image whose colour table maps index 0 to black and 1 to white, so pixels 0, 1, 1,
    // 0 read as black, white, white, black.
    QImage mask(4, 1, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.setPixel(0, 0, 0);
    mask.setPixel(1, 0, 1);
    mask.setPixel(2, 0, 1);
    mask.setPixel(3, 0, 0);
    QImage dest(4, 1, QImage::Format_ARGB32);
    dest.fill(0xff336699);
    BitBlt(dest, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    // BitBlt leaves the destination in RGB32 although it started as ARGB32.
    QCOMPARE(dest.format(), QImage::Format_RGB32);
    QCOMPARE(dest, row({Black, 0xff336699, 0xff336699, Black}));
}

// No application object is created, since these tests use only QImage.
QTEST_APPLESS_MAIN(TestBlockTransfer)
#include "tst_blocktransfer.moc"
