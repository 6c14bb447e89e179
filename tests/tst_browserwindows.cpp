/*
 * Drives the browser-window bookkeeping through ShellFixture, which provides a form, a fake
 * platform and numbered fake browsers that log their calls. Windows are numbered from 1, each has
 * a record and a row in ListBrowsers, and one is current. Setting platform.browsers.available to 0
 * makes creating an engine instance fail. The tests check creation and its failure, pages that ask
 * for a new window (with no instance left, from the background, from a private opener) and what
 * switching saves and restores: address text and selection, status text, toolbar buttons and the
 * bulb flasher.
 */
#include "browser/statusbar.h"
#include "platform/browsercontrol.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

class TestBrowserWindows : public QObject
{
    Q_OBJECT
private slots:
    void firstWindow();
    void creationFailureChangesNothing();
    void newWindowRequests();
    void newWindowWithoutInstance();
    void newWindowFromBackground();
    void newWindowKeepsItsOpenersProfile_data();
    void newWindowKeepsItsOpenersProfile();
    void switchingRestoresState();
    void selectingCurrentChangesNothing();
    void listClick();
    void flasherFollowsBusy();
    void windowLoadDone();
};

void TestBrowserWindows::firstWindow()
{
    ShellFixture shell;
    // A fresh shell already holds window 1, current and first in the list; Browser(0) gives no
    // browser because numbering starts at 1.
    QCOMPARE(shell.windows().gWindowSlots(), 1);
    QCOMPARE(shell.windows().gCurBrowser(), 1);
    QCOMPARE(shell.windows().Browser(0), nullptr);
    const BrowserWindow &w = shell.record(1);
    QCOMPARE(w.LastBulb, 0);
    // The record has one bulb for each bulb in the form's ring, none in use yet, and its list item
    // carries the window number in Qt::UserRole.
    QCOMPARE(qsizetype(w.Bulbs.size()), shell.form->bulbRing().gBulbCount);
    QVERIFY(!w.Bulbs.front().InUse);
    QCOMPARE(shell.form->ListBrowsers->item(0)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(shell.form->ListBrowsers->currentRow(), 0);
}

void TestBrowserWindows::creationFailureChangesNothing()
{
    ShellFixture shell;
    shell.platform.browsers.available = 0;
    // 0 is the failure result, and no slot or list row is left behind.
    QCOMPARE(shell.windows().CreateBrowserWindow(), 0);
    QCOMPARE(shell.windows().gWindowSlots(), 1);
    QCOMPARE(shell.form->ListBrowsers->count(), 1);
}

void TestBrowserWindows::newWindowRequests()
{
    ShellFixture shell;
    for (int i = 0; i < 3; ++i) {
        bool processed = false;
        // Each request comes from window 1, so windows 2, 3 and 4 get pages 0, 1 and 2, and the
        // newest becomes current.
        emit shell.browser(1)->NewWindow(NavigationRequest{QStringLiteral("http://site.test/%1").arg(i), 0, "frame",
                                                           "a=1", "X-Test: 1\r\n"},
                                         &processed);
        QVERIFY(processed);
    }
    QCOMPARE(shell.windows().gWindowSlots(), 4);
    QCOMPARE(shell.windows().gCurBrowser(), 4);
    QListWidget &list = *shell.form->ListBrowsers;
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    QCOMPARE(texts, (QStringList{"1", "2", "3", "4"}));
    // The new window was placed, shown and sent the request's values unchanged.
    FakeBrowser *fourth = shell.browser(4);
    // A new window is placed on the form's browser area and is the only one visible; the older
    // three are hidden.
    QCOMPARE(fourth->geometry(), shell.form->layout().browserArea());
    QVERIFY(fourth->isVisible());
    QCOMPARE(fourth->requests.size(), 1);
    // The fourth window got the third request, with frame name, post data and headers passed on
    // exactly as given.
    QCOMPARE(fourth->requests[0].URL, "http://site.test/2");
    QCOMPARE(fourth->requests[0].TargetFrameName, "frame");
    QCOMPARE(fourth->requests[0].PostData, "a=1");
    QCOMPARE(fourth->requests[0].Headers, "X-Test: 1\r\n");
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!shell.browser(i)->isVisible());

    // Choosing list row 1 selects window 2 without an explicit ListBrowsersClick, and window 4 is
    // hidden.
    list.setCurrentRow(1);
    QCOMPARE(shell.windows().gCurBrowser(), 2);
    QVERIFY(shell.browser(2)->isVisible());
    QVERIFY(!shell.browser(4)->isVisible());
}

void TestBrowserWindows::newWindowWithoutInstance()
{
    ShellFixture shell;
    shell.platform.browsers.available = 0;
    bool processed = false;
    // With no instance available the request still counts as processed and is navigated in window
    // 1 instead of a new window.
    emit shell.browser(1)->NewWindow(NavigationRequest{"http://site.test/popup"}, &processed);
    QVERIFY(processed);
    QCOMPARE(shell.windows().gWindowSlots(), 1);
    QCOMPARE(shell.form->ListBrowsers->count(), 1);
    QCOMPARE(shell.browser(1)->calls.last(), "Navigate http://site.test/popup");
}

void TestBrowserWindows::newWindowFromBackground()
{
    ShellFixture shell;
    bool processed = false;
    // Window 2 is current now, so the next request comes from a background window; it still opens
    // window 3, makes it current and navigates there.
    emit shell.browser(1)->NewWindow(NavigationRequest{"http://site.test/a"}, &processed);
    QCOMPARE(shell.windows().gCurBrowser(), 2);
    emit shell.browser(1)->NewWindow(NavigationRequest{"http://site.test/b"}, &processed);
    QCOMPARE(shell.windows().gCurBrowser(), 3);
    QCOMPARE(shell.browser(3)->calls.last(), "Navigate http://site.test/b");
}

void TestBrowserWindows::newWindowKeepsItsOpenersProfile_data()
{
    QTest::addColumn<qint16>("opener");
    QTest::addColumn<qint16>("current");
    QTest::addColumn<int>("available");
    // The window that gets the request, and whether it is private; 0 for none.
    QTest::addColumn<qint16>("loadedIn");
    QTest::addColumn<bool>("loadedPrivate");
    // Window 1 is normal, window 2 private.
    QTest::newRow("private opener") << qint16(2) << qint16(2) << -1 << qint16(3) << true;
    QTest::newRow("private opener in the background") << qint16(2) << qint16(1) << -1 << qint16(3) << true;
    QTest::newRow("normal opener beside a private current window") << qint16(1) << qint16(2) << -1 << qint16(3)
                                                                   << false;
    // With none left, the page goes to the opener rather than the current window, so it stays in
    // the opener's profile.
    QTest::newRow("no instance: a private page stays out of the normal current window")
        << qint16(2) << qint16(1) << 0 << qint16(2) << true;
    QTest::newRow("no instance: a normal page stays out of the private current window")
        << qint16(1) << qint16(2) << 0 << qint16(1) << false;
}

void TestBrowserWindows::newWindowKeepsItsOpenersProfile()
{
    QFETCH(qint16, opener);
    QFETCH(qint16, current);
    QFETCH(int, available);
    QFETCH(qint16, loadedIn);
    QFETCH(bool, loadedPrivate);
    ShellFixture shell;
    // Window 2 is created private, so in every row window 1 is normal and window 2 is private.
    QCOMPARE(shell.windows().CreateBrowserWindow(BrowserEngine::Profile::Private), 2);
    QVERIFY(shell.platform.browsers.profiles.last() == BrowserEngine::Profile::Private);
    shell.windows().SelectBrowserWindow(current);
    // Set after window 2 exists, so the count only affects the request below.
    shell.platform.browsers.available = available;

    bool processed = false;
    emit shell.browser(opener)->NewWindow(NavigationRequest{"http://site.test/popup"}, &processed);
    QVERIFY(processed);
    QCOMPARE(shell.browser(loadedIn)->calls.last(), "Navigate http://site.test/popup");
    QCOMPARE(shell.record(loadedIn).isPrivate(), loadedPrivate);
    // profiles lists each created instance's profile in order, window n at index n - 1.
    QCOMPARE(shell.platform.browsers.profiles.value(loadedIn - 1) == BrowserEngine::Profile::Private, loadedPrivate);
    // No other window may have navigated to the page.
    for (qint16 other = 1; other <= shell.windows().gWindowSlots(); ++other) {
        if (other != loadedIn)
            QVERIFY(!shell.browser(other)->calls.contains("Navigate http://site.test/popup"));
    }
}

void TestBrowserWindows::switchingRestoresState()
{
    ShellFixture shell;
    QLineEdit &edit = *shell.form->EditUrl;
    edit.setText("http://typed.test/page");
    // The selection starts at 7 and is 5 long, covering typed, just after the scheme.
    edit.setSelection(7, 5);
    shell.form->SetStatusBarText("Playing Jingle");
    shell.windows().CreateBrowserWindow();
    shell.windows().placeOnBrowserArea(2);
    // A window that was never left has nothing saved, so the shared edit, status text and buttons
    // start empty.
    shell.windows().SelectBrowserWindow(2);

    // A window that was never left starts with an empty address, status and no buttons.
    QCOMPARE(edit.text(), QString());
    QCOMPARE(shell.form->gCurStatusBarText(), QString());
    for (ImageControl *button : {shell.form->ImgGoBack, shell.form->ImgGoForward, shell.form->ImgStop, shell.form->ImgReload})
        QVERIFY(!button->isVisible());

    // Text typed in window 2 is saved to its record when it is left, and window 1's saved state is
    // put back.
    edit.setText("somewhere else");
    shell.windows().SelectBrowserWindow(1);
    QCOMPARE(edit.text(), "http://typed.test/page");
    QCOMPARE(edit.selectionStart(), 7);
    QCOMPARE(edit.selectedText(), "typed");
    QCOMPARE(shell.form->gCurStatusBarText(), "Playing Jingle");
    QCOMPARE(shell.record(2).AddressText, "somewhere else");
    QCOMPARE(shell.form->ListBrowsers->currentRow(), 0);
}

void TestBrowserWindows::selectingCurrentChangesNothing()
{
    ShellFixture shell;
    shell.form->EditUrl->setText("typed but not entered");
    shell.browser(1)->calls.clear();
    // Selecting the current window saves nothing to its record, leaves the edit as typed and makes
    // no browser call.
    shell.windows().SelectBrowserWindow(1);
    QCOMPARE(shell.form->EditUrl->text(), "typed but not entered");
    QCOMPARE(shell.record(1).AddressText, QString());
    QVERIFY(shell.browser(1)->calls.isEmpty());
}

void TestBrowserWindows::listClick()
{
    ShellFixture shell;
    shell.windows().CreateBrowserWindow();
    // With no row selected, ListBrowsersClick keeps window 1 current.
    shell.form->ListBrowsers->setCurrentRow(-1);
    shell.windows().ListBrowsersClick();
    QCOMPARE(shell.windows().gCurBrowser(), 1);
    shell.form->ListBrowsers->setCurrentRow(1);
    QCOMPARE(shell.windows().gCurBrowser(), 2);
}

void TestBrowserWindows::flasherFollowsBusy()
{
    ShellFixture shell;
    shell.windows().CreateBrowserWindow();
    // The flasher runs while the selected window's browser is busy and stops on switching to an
    // idle one.
    shell.browser(2)->busy = true;
    shell.windows().SelectBrowserWindow(2);
    QVERIFY(shell.form->TimerBulbFlasher->isActive());
    shell.windows().SelectBrowserWindow(1);
    QVERIFY(!shell.form->TimerBulbFlasher->isActive());
}

void TestBrowserWindows::windowLoadDone()
{
    ShellFixture shell;
    shell.navigating(1, "http://a.test/");
    QVERIFY(shell.form->ImgStop->isVisible());
    // Load done for window 1 clears its busy count and hides Stop.
    shell.form->WindowLoadDone(1, false);
    QCOMPARE(shell.record(1).BusyCount, 0);
    QVERIFY(!shell.form->ImgStop->isVisible());
    // StartNavigate with false as its first argument makes no Navigate call and leaves the busy
    // count at 0.
    shell.form->StartNavigate(false, "http://b.test/", 0, {}, {}, {});
    QCOMPARE(shell.record(1).BusyCount, 0);
    QVERIFY(shell.browser(1)->calls.filter("Navigate").isEmpty());
}

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TestBrowserWindows)
#include "tst_browserwindows.moc"
