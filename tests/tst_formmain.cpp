/*
 * Checks the browser's main window from construction to display: which controls and timers exist
 * and show at start, where the layout puts them on the platform's work area at ordinary and small
 * sizes, how the timers react while the window is unseen, how pointer moves and double-clicks
 * reach the status bar and the current browser, and how fonts and pictures come out at several
 * screen densities. Most tests get a ready window, its fake platform and its browser controls from
 * ShellFixture. The layout tests instead build the window on a FakePlatform themselves, size the
 * work area first and only then call DoInit, which lays the window out from that area.
 */
#include "platform/browsercontrol.h"
#include "shellfixture.h"
#include "window/design.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

// A window whose client area comes out at the given size: the work area is that size plus the
// platform's window frame.
static void fitClientArea(FakePlatform &fake, FormMain &form, QSize client)
{
    // Forces the native window to exist: windowHandle() is null before that, and the frame margins
    // come from the platform's window.
    form.winId(); // the native window, whose frame the platform knows
    // For a 792 x 540 client the work area is that rectangle grown by the frame on each side, so a
    // window whose frame fills the work area has exactly that client size, which
    // layoutOnTheWorkArea then checks.
    fake.screen.area = QRect(QPoint(0, 0), client).marginsAdded(form.windowHandle()->frameMargins());
}

class TestFormMain : public QObject
{
    Q_OBJECT
private slots:
    void controlsAtStart();
    void layoutOnTheWorkArea();
    void smallScreen();
    void workAreaUnknown();
    void pointerOverDisabledControls();
    void doubleClickStopsLoading();
    void snowRestsUnseen();
    void fonts();
    // QTest runs pictures once for each row added here, pairing the two slots by name.
    void pictures_data();
    void pictures();
    void picturesOfTheirOwnAtDoubleDensity();
};

// Nobody sees a minimised or hidden window: its snow and its flashing bulbs stand still until it
// is shown again; the music box's timer goes on.
void TestFormMain::snowRestsUnseen()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // QTRY_ keeps the event loop turning, so a timer started or stopped by the show events still
    // counts.
    QTRY_VERIFY(form.TimerSnow->isActive());
    // The bulb and music timers are idle at start (see controlsAtStart), so they are started by
    // hand to see which ones the window stops.
    form.TimerBulbFlasher->start();
    form.TimerMusic->start();

    form.showMinimized();
    // Minimising stops the snow, which may take a few events; by then the bulbs have stopped too,
    // while the music timer keeps running.
    QTRY_VERIFY(!form.TimerSnow->isActive());
    QVERIFY(!form.TimerBulbFlasher->isActive());
    QVERIFY(form.TimerMusic->isActive());
    // Restoring must start both again, so the window has to remember that the bulbs were flashing
    // before.
    form.showNormal();
    QTRY_VERIFY(form.TimerSnow->isActive());
    QVERIFY(form.TimerBulbFlasher->isActive());

    // Hiding is a second way of being unseen, checked apart from minimising.
    form.hide();
    QTRY_VERIFY(!form.TimerSnow->isActive());
    form.show();
    QTRY_VERIFY(form.TimerSnow->isActive());
}

void TestFormMain::controlsAtStart()
{
    // The checks before show() look at the state that construction alone leaves.
    ShellFixture shell;
    FormMain &form = *shell.form;
    QCOMPARE(form.windowTitle(), "Evergleam Browser 1996");
    QCOMPARE(form.EditUrl->text(), QString()); // emptied by selecting the first window
    QVERIFY(!form.PicStatusBar->isEnabled());
    QVERIFY(!form.ImgVersion->isEnabled());
    QVERIFY(form.TimerSnow->isActive());
    QCOMPARE(form.TimerSnow->interval(), 500);
    QVERIFY(!form.TimerMusic->isActive());
    QCOMPARE(form.TimerMusic->interval(), 3000);
    QVERIFY(!form.TimerBulbFlasher->isActive());
    QCOMPARE(form.ImgCardOrig[9]->geometry(), QRect(304, 156, 32, 32));
    // The template stays hidden; the layout made a flake for every 32 / 3 columns of margin.
    QCOMPARE(form.ImgSnow.size(), 1 + 12);
    QVERIFY(!form.ImgSnow[0]->isVisible());
    QVERIFY(!form.ImgCard[0]->isVisible());

    // isVisible() holds only for shown children of a shown window, so the visibility checks come
    // after show().
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Visible at start: the address box, the status bar, the strips, the list with its heading,
    // the music button and the version badge. The navigation buttons wait for a page.
    QVERIFY(form.EditUrl->isVisible());
    QVERIFY(form.PicStatusBar->isVisible());
    for (PictureBox *strip : form.RegionBulbs)
        QVERIFY(strip->isVisible());
    QVERIFY(form.ListBrowsers->isVisible());
    QVERIFY(form.LabWindows->isVisible());
    QCOMPARE(form.LabWindows->caption(), "Windows");
    QVERIFY(form.ImgRadio->isVisible());
    QVERIFY(!form.ImgRadio->picture().isNull());
    QVERIFY(form.ImgVersion->isVisible());
    for (ImageControl *button : {form.ImgGoBack, form.ImgGoForward, form.ImgStop, form.ImgReload})
        QVERIFY2(!button->isVisible(), qPrintable(button->objectName()));
    QVERIFY(!form.PicEditCard->isVisible());
    QVERIFY(!form.PicFormBackground->isVisible());
    // The fixture's first window has browser 1, shown, and it is the list's single entry, "1".
    QVERIFY(shell.browser(1)->isVisible());
    QCOMPARE(form.ListBrowsers->count(), 1);
    QCOMPARE(form.ListBrowsers->item(0)->text(), "1");
    // Focus reaches the address box only once the window is active, which the event loop delivers
    // later, hence QTRY.
    QTRY_COMPARE(QApplication::focusWidget(), form.EditUrl);
}

void TestFormMain::layoutOnTheWorkArea()
{
    FakePlatform fake;
    // Built directly rather than through ShellFixture, so the work area can be sized before DoInit
    // reads it.
    FormMain form(fake.platform, "http://maker.test");
    fitClientArea(fake, form, QSize(792, 540));
    QVERIFY(form.DoInit());
    // The frame fills the work area exactly, which leaves the client area at the 792 x 540 asked
    // for.
    QCOMPARE(form.frameGeometry(), *fake.screen.area);
    QCOMPARE(form.size(), QSize(792, 540));
    // The browser area runs from x 71 to 695 and y 65 to 529: the address box and status bar share
    // its left edge and width, bulb strip 3 ends at its left edge (55 + 16 = 71) over its full
    // height, the forward button starts at its right edge, and the reload button sits just below
    // the strip at y 529.
    QCOMPARE(form.layout().browserArea(), QRect(71, 65, 624, 464));
    QCOMPARE(form.layout().MarginsWidth, 136);
    QCOMPARE(form.EditUrl->geometry(), QRect(71, 1, 624, 28));
    QCOMPARE(form.PicStatusBar->geometry(), QRect(71, 29, 624, 22));
    QCOMPARE(form.RegionBulbs[3]->geometry(), QRect(55, 65, 16, 464));
    QCOMPARE(form.ImgGoForward->geometry(), QRect(695, 39, 32, 32));
    QCOMPARE(form.ImgReload->geometry(), QRect(55, 529, 16, 16));
    QCOMPARE(form.ListBrowsers->geometry(), QRect(2, 469, 41, 69));
    QCOMPARE(form.LabWindows->geometry(), QRect(1, 454, 49, 14));
    QCOMPARE(form.ImgVersion->geometry(), QRect(714, 2, 76, 48));
    // This no-drop rectangle runs from the version badge's left edge to the window's right edge
    // (714 to 792) and from the top down to the badge's bottom (2 + 48 = 50).
    QCOMPARE(form.layout().NoDropRects[3], (NoDropRect{714, 0, 792, 50}));
    // The only browser control the fake created is placed exactly on the browser area.
    QCOMPARE(fake.browsers.created[0]->geometry(), QRect(71, 65, 624, 464));
    QCOMPARE(form.bulbRing().gBulbCount, 136);
    // The background is stretched to the work area's size, frame included.
    QCOMPARE(form.surface().deviceIndependentSize().toSize(), fake.screen.area->size());

    // CenterPic moves the card editor to a fixed spot for this window size.
    form.CenterPic(*form.PicEditCard);
    QCOMPARE(form.PicEditCard->pos(), QPoint(194, 148));
}

void TestFormMain::smallScreen()
{
    FakePlatform fake;
    // At 640 x 480 the address box and status bar shrink to 512 wide and 18 high and both fonts
    // drop to 8 points, against 11.25 and 9.75 in fonts().
    fake.screen.size = QSize(640, 480);
    FormMain form(fake.platform, "http://maker.test");
    fitClientArea(fake, form, QSize(640, 452));
    QVERIFY(form.DoInit());
    QCOMPARE(form.EditUrl->geometry(), QRect(53, 0, 512, 18));
    QCOMPARE(form.PicStatusBar->geometry(), QRect(53, 16, 512, 18));
    QCOMPARE(form.EditUrl->font().pointSizeF(), 8.0);
    QCOMPARE(form.PicStatusBar->font().pointSizeF(), 8.0);
}

void TestFormMain::workAreaUnknown()
{
    FakePlatform fake;
    // With no work area from the platform, the window falls back to the whole screen: its frame
    // covers 800 x 600 from the origin.
    fake.screen.area.reset();
    fake.screen.size = QSize(800, 600);
    FormMain form(fake.platform, "http://maker.test");
    QVERIFY(form.DoInit());
    QCOMPARE(form.frameGeometry(), QRect(0, 0, 800, 600));
}

void TestFormMain::pointerOverDisabledControls()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Two disabled controls and a point away from both must each clear the status text; the text
    // is set again before every move, so each point starts from a non-empty text.
    for (const QPoint &over : {form.PicStatusBar->geometry().center(), form.ImgVersion->geometry().center(),
                               QPoint(20, 300)}) {
        form.SetStatusBarText("Music stopped");
        QTest::mouseMove(form.windowHandle(), over);
        // QTRY because the move reaches the window through the event loop.
        QTRY_COMPARE(form.gCurStatusBarText(), QString());
    }
}

void TestFormMain::doubleClickStopsLoading()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A double-click on the disabled version badge, and one on the window itself, each send one
    // Stop to the current browser, taking the count from 0 to 1 and then to 2.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, form.ImgVersion->geometry().center());
    QCOMPARE(shell.browser(1)->calls.count("Stop"), 1);
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(20, 300));
    QCOMPARE(shell.browser(1)->calls.count("Stop"), 2);
    // The address box is a windowed control: a double-click there is its own.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, form.EditUrl->geometry().center());
    // Still 2: the address box kept this double-click.
    QCOMPARE(shell.browser(1)->calls.count("Stop"), 2);
}

void TestFormMain::fonts()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    // QFontInfo reports the family really resolved, not the one requested, so this fails unless
    // that font is available to the test.
    QCOMPARE(QFontInfo(form.EditUrl->font()).family(), "Comic Neue");
    QCOMPARE(form.EditUrl->font().pointSizeF(), 11.25);
    QCOMPARE(QFontInfo(form.PicStatusBar->font()).family(), "Comic Neue");
    QCOMPARE(form.PicStatusBar->font().pointSizeF(), 9.75);
    // The Base role is the edit's background: the address box is green.
    QCOMPARE(form.EditUrl->palette().color(QPalette::Base), QColor(0, 128, 0));
}

void TestFormMain::pictures_data()
{
    QTest::addColumn<qreal>("ratio");
    // The rows differ in density and, as their names say, in where the pictures come from:
    // prepared by the build at 2x, drawn at start-up at 1.5x.
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x, drawn by the build") << 2.0;
    QTest::newRow("1.5x, drawn at start-up") << 1.5;
}

// Every picture at its design size in logical pixels, at the screen's density.
void TestFormMain::pictures()
{
    QFETCH(qreal, ratio);
    // The fixture's second argument is the screen's device pixel ratio.
    ShellFixture shell({}, ratio);
    FormMain &form = *shell.form;
    // Every picture at its design size, drawn (not left transparent).
    const QList<std::pair<ImageControl *, QRect>> images{
        {form.ImgGoBack, Design::ImgGoBack},     {form.ImgGoForward, Design::ImgGoForward},
        {form.ImgStop, Design::ImgStop},         {form.ImgReload, Design::ImgReload},
        {form.ImgVersion, Design::ImgVersion},   {form.ImgSound[0], Design::ImgSound[0]},
        {form.ImgSound[1], Design::ImgSound[1]}, {form.ImgSnow[0], Design::ImgSnow},
        {form.ImgDragBulb, Design::ImgDragBulb}, {form.ImgCardOrig[0], QRect(QPoint(), Design::ImgCardOrigSize)}};
    for (const auto &[image, design] : images) {
        const QImage picture = image->picture().toImage();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // Design size in logical pixels at every density: at ratio 1.5 a 32 x 32 design is a 48 x
        // 48 image whose device-independent size is 32 x 32 again.
        QCOMPARE(picture.deviceIndependentSize().toSize(), design.size());
        // A transparent centre means the picture was never drawn; the object name tells which one.
        QVERIFY2(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha() > 0,
                 qPrintable(image->objectName()));
    }
    // The flake shows the window through its corners.
    QCOMPARE(form.ImgSnow[0]->picture().toImage().pixelColor(0, 0).alpha(), 0);
    // Icon sizes are in device pixels, largest first: at ratio 1.5, 48 x 48 and 24 x 24.
    QCOMPARE(form.windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32) * ratio, QSize(16, 16) * ratio}));
    // Every persistent image holds device pixels.
    for (PictureBox *box : form.findChildren<PictureBox *>())
        QCOMPARE(box->surface().devicePixelRatio(), ratio);
    QCOMPARE(form.PicEditCard->surface().deviceIndependentSize().toSize(), QSize(400, 240));
    // The background's white panel lands under the browser area.
    const QImage &surface = form.surface();
    QCOMPARE(surface.deviceIndependentSize().toSize(), shell.platform.screen.area->size());
    const QRect area = form.layout().browserArea();
    // Takes logical coordinates and scales them to the surface's device pixels, so the same spots
    // are checked at every ratio.
    const auto at = [&](int x, int y) { return surface.pixelColor(QPoint(x, y) * ratio); };
    // Six logical pixels inside the area's top-left corner is white; forty to the left of the
    // area, at its middle height, is not.
    QCOMPARE(at(area.left() + 6, area.top() + 6), QColor(Qt::white));
    QVERIFY(at(area.left() - 40, area.center().y()) != QColor(Qt::white));
}

// At double density each picture is drawn anew from its source, with detail of its own, not the
// ordinary picture with every pixel doubled.
void TestFormMain::picturesOfTheirOwnAtDoubleDensity()
{
    ShellFixture ordinary({}, 1.0);
    ShellFixture fine({}, 2.0);
    // Collects the same pictures in the same order from either window, so entry i of one list
    // pairs with entry i of the other.
    const auto pictures = [](FormMain &form) {
        QList<std::pair<QString, QImage>> all;
        for (const ImageControl *image : {form.ImgGoBack, form.ImgGoForward, form.ImgStop, form.ImgReload,
                                          form.ImgVersion, form.ImgSound[0], form.ImgSound[1], form.ImgSnow[0],
                                          form.ImgDragBulb})
            all.append({image->objectName(), image->picture().toImage()});
        for (const ImageControl *image : form.ImgCardOrig)
            all.append({image->objectName(), image->picture().toImage()});
        for (const PictureBox *box : {form.PicEditCard, form.PicBulbColorArray, form.PicBulbMaskArray,
                                      form.RegionBulbs[0]})
            all.append({box->objectName(), const_cast<PictureBox *>(box)->surface()});
        all.append({"the window", form.surface()});
        // The icon is taken at 32 x 32 logical pixels and the window's density, so at ratio 2 it
        // is 64 x 64.
        all.append({"the window icon", form.windowIcon().pixmap(QSize(32, 32), form.surface().devicePixelRatio())
                                           .toImage()});
        return all;
    };
    const auto ones = pictures(*ordinary.form);
    const auto twos = pictures(*fine.form);
    for (qsizetype i = 0; i < ones.size(); ++i) {
        const QString &name = ones[i].first;
        // Both go to one format so that pixel() values are equal exactly when the colours are.
        const QImage one = ones[i].second.convertToFormat(QImage::Format_ARGB32);
        const QImage two = twos[i].second.convertToFormat(QImage::Format_ARGB32);
        // Twice as many device pixels each way; anything else means the picture is not at its
        // design size.
        QCOMPARE(two.size(), one.size() * 2);
        // The share of device pixels that differ from the ordinary picture's pixel under them.
        qsizetype differing = 0;
        for (int y = 0; y < two.height(); ++y) {
            for (int x = 0; x < two.width(); ++x)
                differing += two.pixel(x, y) != one.pixel(x / 2, y / 2);
        }
        // At least one device pixel in fifty must differ: a 64 x 64 picture has 4096, so it needs
        // 82, since 81 x 50 = 4050 falls short.
        QVERIFY2(differing * 50 >= two.width() * two.height(), qPrintable(name));
    }
}

// QTEST_MAIN makes a QApplication here, which the widgets need, before any test runs.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
