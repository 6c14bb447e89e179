#include "cards/cardchooser.h"
#include "lights/bulbpointer.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightlayer.h"
#include "widgets/picturebox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Real mouse events on the shown window, at points given in a strip's own pixels.
struct Pointer
{
    FormMain &form;

    QPoint at(int strip, QPoint local) const { return form.RegionBulbs[strip]->pos() + local; }
    void press(int strip, QPoint local) const
    {
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at(strip, local));
    }
    void move(QPoint windowPoint) const { QTest::mouseMove(form.windowHandle(), windowPoint); }
    void release(QPoint windowPoint) const
    {
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, windowPoint);
    }
    void doubleClick(int strip, QPoint local) const
    {
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, at(strip, local));
    }
    // A press soon after the last one and close to it: the platform reports it as the second
    // press of a double-click.
    void quickSecondClick(int strip, QPoint local) const
    {
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at(strip, local));
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at(strip, local));
    }
};

// A shown window whose first window has navigated twice: bulb 1 with a title, bulb 2 without.
struct Lights : ShellFixture
{
    Lights() : pointer{*form}
    {
        QApplication::setCursorFlashTime(0);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        NavigationRequest posted{"http://a.test/form", 4, QString(), "wish=snow", "X-Sleigh: yes\r\n"};
        emit browser(1)->BeforeNavigate(posted);
        emit browser(1)->TitleChange("Gingerbread");
        navigating(1, "http://b.test/");
        browser(1)->calls.clear();
    }

    Pointer pointer;
};

} // namespace

class TestBulbPointer : public QObject
{
    Q_OBJECT
private slots:
    void hint();
    void pullStartsADrag_data();
    void pullStartsADrag();
    void dragPictureFollows();
    void drop_data();
    void drop();
    void doubleClick();
    void doubleClickButtons_data();
    void doubleClickButtons();
    void doubleClickEndingADragIsIgnoredOnce();
    void stopDrag();
};

void TestBulbPointer::hint()
{
    Lights lights;
    FormMain &form = *lights.form;
    lights.pointer.move(lights.pointer.at(0, QPoint(5, 8)));
    QTRY_COMPARE(form.gCurStatusBarText(), "Gingerbread");
    lights.pointer.move(lights.pointer.at(0, QPoint(20, 3)));
    QTRY_COMPARE(form.gCurStatusBarText(), "http://b.test/");
    // An empty position leaves the text; the window background clears it.
    lights.pointer.move(lights.pointer.at(0, QPoint(40, 8)));
    lights.pointer.move(lights.pointer.at(3, QPoint(8, 100)));
    QCOMPARE(form.gCurStatusBarText(), "http://b.test/");
    lights.pointer.move(QPoint(20, 300));
    QTRY_COMPARE(form.gCurStatusBarText(), QString());
}

void TestBulbPointer::pullStartsADrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("pull");
    QTest::addColumn<bool>("drags");
    QTest::newRow("3 right") << QPoint(20, 7) << QPoint(3, 0) << false;
    QTest::newRow("3 left and 3 down") << QPoint(20, 7) << QPoint(-3, 3) << false;
    QTest::newRow("4 right") << QPoint(20, 7) << QPoint(4, 0) << true;
    QTest::newRow("4 up") << QPoint(20, 7) << QPoint(0, -4) << true;
    QTest::newRow("far, from an empty position") << QPoint(40, 7) << QPoint(0, 60) << false;
}

void TestBulbPointer::pullStartsADrag()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, pull);
    QFETCH(bool, drags);
    Lights lights;
    FormMain &form = *lights.form;
    lights.pointer.press(0, press);
    QVERIFY(form.drag().BulbMouseDown);
    form.SetStatusBarText("Pressed");
    lights.pointer.move(lights.pointer.at(0, press + pull));
    QCOMPARE(form.drag().Dragging, drags);
    QCOMPARE(form.drag().SuppressClick, drags);
    QCOMPARE(form.ImgDragBulb->isVisible(), drags);
    // Pulling names nothing in the status bar, wherever the pointer is.
    QCOMPARE(form.gCurStatusBarText(), "Pressed");
}

// The picture's corner stays 16 pixels left of and above where the grabbed cell's corner would
// be, wherever the pointer goes; it floats above the strips and the page.
void TestBulbPointer::dragPictureFollows()
{
    Lights lights;
    FormMain &form = *lights.form;
    lights.pointer.press(0, QPoint(20, 7)); // 4, 7 into the cell of position 2
    for (const QPoint &to : {lights.pointer.at(0, QPoint(30, 7)), QPoint(400, 300), QPoint(10, 10)}) {
        lights.pointer.move(to);
        QCOMPARE(form.ImgDragBulb->geometry(), QRect(to - QPoint(4, 7) - QPoint(16, 16), QSize(32, 32)));
    }
    QVERIFY(form.ImgDragBulb->isVisible());
    QCOMPARE(form.ImgDragBulb->picture().deviceIndependentSize(), QSizeF(32, 32));
    // The picture's surface is the topmost child of the window, above strips and browsers.
    const QList<QWidget *> children = form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QWidget *top = children.last();
    QVERIFY(top->isVisible());
    QCOMPARE(top->findChildren<LightLayer *>().size(), 1);
    QVERIFY(top->findChild<ImageControl *>() == form.ImgDragBulb);
}

void TestBulbPointer::drop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refused");
    QTest::newRow("top strip") << "top" << true;
    QTest::newRow("right strip") << "right" << true;
    QTest::newRow("bottom strip") << "bottom" << true;
    QTest::newRow("the page") << "page" << true;
    QTest::newRow("address box") << "address" << true;
    QTest::newRow("status bar") << "status" << true;
    QTest::newRow("window list") << "list" << true;
    QTest::newRow("the badge's band") << "badge" << true;
    QTest::newRow("edge of the frame") << "frame edge" << true;
    QTest::newRow("left strip") << "left" << false;
    QTest::newRow("left margin") << "margin" << false;
}

// A drop on a no-drop rectangle beeps and does nothing else; anywhere else it asks for a card,
// with the drag still on while the card is made.
void TestBulbPointer::drop()
{
    QFETCH(QString, target);
    QFETCH(bool, refused);
    Lights lights;
    FormMain &form = *lights.form;
    const WindowLayout &l = form.layout();
    const QHash<QString, QPoint> targets{
        {"top", form.RegionBulbs[0]->geometry().center()},
        {"right", form.RegionBulbs[1]->geometry().center()},
        {"bottom", form.RegionBulbs[2]->geometry().center()},
        {"page", l.browserArea().center()},
        {"address", form.EditUrl->geometry().center()},
        {"status", form.PicStatusBar->geometry().center()},
        {"list", form.ListBrowsers->geometry().center()},
        {"badge", QPoint(form.width() - 1, form.ImgVersion->height() + 2)},
        {"frame edge", QPoint(l.BrowserLeft, l.BrowserTop + 100)},
        {"left", QPoint(l.BrowserLeft - 1, l.BrowserTop + 100)},
        {"margin", QPoint(20, 300)},
    };
    const QPoint drop = targets.value(target);
    QSignalSpy requests(&form.bulbPointer(), &BulbPointer::cardRequested);
    bool draggingMeanwhile = false;
    connect(&form.bulbPointer(), &BulbPointer::cardRequested, &form,
            [&] { draggingMeanwhile = form.drag().Dragging; });

    lights.pointer.press(0, QPoint(5, 5));
    lights.pointer.move(QPoint(drop.x(), drop.y() - 20));
    lights.pointer.move(drop);
    QVERIFY(form.drag().Dragging);
    // A drop that makes a card opens the card chooser, which waits: cancel it.
    if (!refused)
        QTimer::singleShot(0, &form, [&form] { form.chooser().Cancel(); });
    lights.pointer.release(drop);

    QCOMPARE(lights.platform.beep.beeps, refused ? 1 : 0);
    QCOMPARE(requests.size(), refused ? 0 : 1);
    if (!refused) {
        QCOMPARE(requests[0], (QVariantList{"http://a.test/form", "Gingerbread", qint16(drop.x()), qint16(drop.y())}));
        QVERIFY(draggingMeanwhile);
    }
    QVERIFY(!form.drag().Dragging);
    QVERIFY(!form.drag().BulbMouseDown);
    QVERIFY(form.drag().SuppressClick);
    QVERIFY(!form.ImgDragBulb->isVisible());
    QCOMPARE(lights.browser(1)->calls, QStringList());
}

void TestBulbPointer::doubleClick()
{
    Lights lights;
    FakeBrowser *browser = lights.browser(1);
    // The newest bulb reloads its page.
    lights.pointer.doubleClick(0, QPoint(20, 8));
    QCOMPARE(browser->calls, QStringList{"Refresh"});
    // An older one stops loading and asks for its page again, form data and headers as sent.
    browser->calls.clear();
    lights.pointer.doubleClick(0, QPoint(3, 12));
    QCOMPARE(browser->calls, (QStringList{"Stop", "Navigate http://a.test/form"}));
    QCOMPARE(browser->requests.last().PostData, "wish=snow");
    QCOMPARE(browser->requests.last().Headers, "X-Sleigh: yes\r\n");
    QCOMPARE(browser->requests.last().Flags, 4);
    // An empty position does nothing.
    browser->calls.clear();
    lights.pointer.doubleClick(0, QPoint(40, 8));
    lights.pointer.doubleClick(2, QPoint(8, 8));
    QCOMPARE(browser->calls, QStringList());
}

void TestBulbPointer::doubleClickButtons_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("left") << Qt::LeftButton << QStringList{"Refresh"};
    QTest::newRow("right") << Qt::RightButton << QStringList();
    QTest::newRow("middle") << Qt::MiddleButton << QStringList();
}

// Only the left button's double-click asks for a page, and always for the bulb under the
// pointer, not for the one that the last left press was on.
void TestBulbPointer::doubleClickButtons()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QStringList, calls);
    Lights lights;
    FakeBrowser *browser = lights.browser(1);
    lights.pointer.press(0, QPoint(3, 12));
    lights.pointer.release(lights.pointer.at(0, QPoint(3, 12)));
    QTest::mouseDClick(lights.form->windowHandle(), button, {}, lights.pointer.at(0, QPoint(20, 8)));
    QCOMPARE(browser->calls, calls);
}

void TestBulbPointer::doubleClickEndingADragIsIgnoredOnce()
{
    Lights lights;
    FakeBrowser *browser = lights.browser(1);
    // A short drag: the platform takes a second press as a double-click only while the pointer
    // has stayed near the first.
    lights.pointer.press(0, QPoint(5, 5));
    lights.pointer.move(lights.pointer.at(0, QPoint(9, 5)));
    lights.pointer.release(lights.pointer.at(0, QPoint(9, 5)));
    QCOMPARE(lights.platform.beep.beeps, 1);

    lights.pointer.quickSecondClick(0, QPoint(6, 5));
    QCOMPARE(browser->calls, QStringList());
    QVERIFY(!lights.form->drag().SuppressClick);
    lights.pointer.doubleClick(0, QPoint(6, 5));
    QCOMPARE(browser->calls, (QStringList{"Stop", "Navigate http://a.test/form"}));
}

// Stopping a drag leaves the picture where it is; the release hides it and does nothing else.
void TestBulbPointer::stopDrag()
{
    Lights lights;
    FormMain &form = *lights.form;
    QSignalSpy requests(&form.bulbPointer(), &BulbPointer::cardRequested);
    lights.pointer.press(0, QPoint(5, 5));
    lights.pointer.move(QPoint(20, 300));
    const QRect picture = form.ImgDragBulb->geometry();
    form.StopDrag();
    QVERIFY(!form.drag().Dragging);
    QVERIFY(!form.drag().BulbMouseDown);
    lights.pointer.move(QPoint(25, 310));
    QVERIFY(form.ImgDragBulb->isVisible());
    QCOMPARE(form.ImgDragBulb->geometry(), picture);
    lights.pointer.release(QPoint(25, 310));
    QVERIFY(!form.ImgDragBulb->isVisible());
    QCOMPARE(requests.size(), 0);
    QCOMPARE(lights.platform.beep.beeps, 0);
}

QTEST_MAIN(TestBulbPointer)
#include "tst_bulbpointer.moc"
