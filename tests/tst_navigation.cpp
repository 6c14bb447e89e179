/*
 * Tests for the browser shell's navigation handling. Each test builds a ShellFixture, feeds fake
 * engine events to window 1 (or 2) through the play helper or direct signal emits, and then checks
 * the window record and the shared form's widgets. Together they cover busy counting and the stop
 * and reload buttons, the ring of bulbs and its pending-by-address table, downloads that give
 * their bulbs back, the address box, background windows, and commands from buttons and keys. Pure
 * helpers for key mapping, zoom steps and address-or-search are tested through data tables.
 */
#include "browser/zoomsteps.h"
#include "browser/searchaddress.h"
#include "platform/browsercontrol.h"
#include "shellfixture.h"
#include "widgets/keycommands.h"
#include "widgets/lightcontrol.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

// Each data-driven slot has a matching _data slot that QTest runs first to build its rows; the
// slot then runs once per row.
class TestNavigation : public QObject
{
    Q_OBJECT
private slots:
    void busyPeriods_data();
    void busyPeriods();
    void bulbRecords();
    void ringWraps();
    void samePendingUrl();
    void downloadsGiveTheirBulbsBack_data();
    void downloadsGiveTheirBulbsBack();
    void addressBox_data();
    void addressBox();
    void backgroundWindow();
    void commandStates();
    void caption();
    void commands();
    void buttonsByPointer();
    void escape();
    void revisit();
    void keyCommands_data();
    void keyCommands();
    void zoomSteps_data();
    void zoomSteps();
    void addressOrSearch_data();
    void addressOrSearch();
};

// Runs a script of browser events on window 1: "nav URL", "frame URL", "done URL", "finished",
// "progress N", "downloaded URL".
static void play(const ShellFixture &shell, const QStringList &script)
{
    // Every step goes to window 1 only, and a step whose verb matches none of the six is skipped
    // without any error. The argument is everything after the first blank, so it may itself
    // contain blanks.
    FakeBrowser *browser = shell.browser(1);
    for (const QString &step : script) {
        const QString verb = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        // "finished" sends ProgressFinished out of 100; "progress N" sends N out of 100, so only
        // the first counts as the end of a navigation in busyPeriods.
        if (verb == "nav")
            shell.navigating(1, arg);
        else if (verb == "frame")
            shell.navigating(1, arg, "_frame");
        else if (verb == "done")
            emit browser->NavigateComplete(arg);
        else if (verb == "finished")
            emit browser->ProgressChange(BrowserControl::ProgressFinished, 100);
        else if (verb == "progress")
            emit browser->ProgressChange(arg.toInt(), 100);
        else if (verb == "downloaded")
            emit browser->NavigationDownloaded(arg);
    }
}

void TestNavigation::busyPeriods_data()
{
    // Rows give a script, the BusyCount it should leave, and whether stop and reload should be
    // shown afterwards.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("busyCount");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("reload");
    QTest::newRow("loading") << QStringList{"nav http://a.test/"} << 1 << true << false;
    // A progress value other than ProgressFinished does not end a navigation, so the count stays
    // at 1.
    QTest::newRow("other progress ignored") << QStringList{"nav http://a.test/", "progress 40"} << 1 << true << false;
    // Reload shows only when the count is back to zero and a navigation completed; the next row
    // ends it without "done" and shows neither button.
    QTest::newRow("loaded") << QStringList{"nav http://a.test/", "done http://a.test/", "finished"} << 0 << false
                            << true;
    QTest::newRow("stopped, never completed") << QStringList{"nav http://a.test/", "finished"} << 0 << false << false;
    // Three navigations start and only two finish, so one navigation is still counted as busy.
    QTest::newRow("two frames, one finished")
        << QStringList{"nav http://a.test/", "frame http://a.test/1", "frame http://a.test/2", "finished", "finished"}
        << 1 << true << false;
    QTest::newRow("two frames, all finished")
        << QStringList{"nav http://a.test/", "frame http://a.test/1", "frame http://a.test/2", "done http://a.test/",
                       "finished", "finished", "finished"}
        << 0 << false << true;
    // Three finishes against one start leave the count at 0, not -2.
    QTest::newRow("more finished than started")
        << QStringList{"nav http://a.test/", "finished", "finished", "finished"} << 0 << false << false;
    // Starting a new load after a completed one shows stop again and hides reload.
    QTest::newRow("reload hidden by the next load")
        << QStringList{"nav http://a.test/", "done http://a.test/", "finished", "nav http://b.test/"} << 1 << true
        << false;
}

void TestNavigation::busyPeriods()
{
    QFETCH(QStringList, script);
    QFETCH(int, busyCount);
    QFETCH(bool, stop);
    QFETCH(bool, reload);
    ShellFixture shell;
    play(shell, script);
    const BrowserWindow &w = shell.record(1);
    QCOMPARE(w.BusyCount, busyCount);
    QCOMPARE(w.StopShown, stop);
    QCOMPARE(w.ReloadShown, reload);
    // The form's widgets must match the record, and the bulb flasher runs exactly when stop is
    // shown.
    QCOMPARE(shell.form->ImgStop->isVisible(), stop);
    QCOMPARE(shell.form->ImgReload->isVisible(), reload);
    QCOMPARE(shell.form->TimerBulbFlasher->isActive(), stop);
}

void TestNavigation::bulbRecords()
{
    ShellFixture shell;
    // Queued random values are taken by the bulbs in lighting order; the test expects 0.0, 0.999
    // and 0.5 to give colors 1, 5 and 3.
    shell.platform.random.values = {0.0, 0.999, 0.5};
    // A posted request: its flags, post data and headers must be kept on the bulb so that
    // revisiting can send them again.
    NavigationRequest posted{"http://a.test/form", 4, QString(), "name=Noel", "Content-Type: application/x-www-form-urlencoded\r\n"};
    // BeforeNavigate lights bulb 1 directly with the full request, while the play steps light
    // bulbs 2 and 3.
    emit shell.browser(1)->BeforeNavigate(posted);
    play(shell, {"frame http://a.test/menu", "nav http://b.test/"});

    const BrowserWindow &w = shell.record(1);
    // Three navigations fill bulbs 1 to 3, and bulb 4 stays unused.
    QCOMPARE(w.LastBulb, 3);
    const BulbLink &first = w.Bulb(1);
    QVERIFY(first.InUse);
    QCOMPARE(first.URL, "http://a.test/form");
    QCOMPARE(first.Flags, 4);
    QCOMPARE(first.PostData, "name=Noel");
    QCOMPARE(first.Headers, "Content-Type: application/x-www-form-urlencoded\r\n");
    QCOMPARE(first.State, BulbLink::Lit);
    QCOMPARE(first.Side, 0);
    QCOMPARE(first.Color, 1);
    QCOMPARE(w.Bulb(2).Color, 5);
    QCOMPARE(w.Bulb(2).TargetFrameName, "_frame");
    QCOMPARE(w.Bulb(3).Color, 3);
    QVERIFY(!w.Bulb(4).InUse);
    // All three addresses wait for completion, and entries keep the order in which they were
    // added.
    QCOMPARE(w.PendingBulbs.count(), 3);
    QCOMPARE(w.PendingBulbs.entries().first().first, "http://a.test/form");

    // Completing the frame's address drops only its entry and leaves the other two pending.
    play(shell, {"done http://a.test/menu"});
    QCOMPARE(w.PendingBulbs.count(), 2);
    QVERIFY(!w.PendingBulbs.value("http://a.test/menu"));
}

void TestNavigation::ringWraps()
{
    ShellFixture shell;
    // gBulbCount is the ring's size, read from the form so that the test follows it if it changes.
    const qint16 count = shell.form->bulbRing().gBulbCount;
    for (int i = 1; i <= count; ++i)
        shell.navigating(1, QStringLiteral("http://a.test/%1").arg(i));
    QCOMPARE(shell.record(1).LastBulb, count);
    QCOMPARE(shell.record(1).Bulb(count).Side, 3);
    // The side depends on the bulb's place in the ring: the last bulb is on side 3 and bulb 40 on
    // side 1.
    QCOMPARE(shell.record(1).Bulb(40).Side, 1);
    // One navigation past a full ring wraps to bulb 1 and overwrites its address.
    shell.navigating(1, "http://a.test/again");
    QCOMPARE(shell.record(1).LastBulb, 1);
    QCOMPARE(shell.record(1).Bulb(1).URL, "http://a.test/again");
}

void TestNavigation::samePendingUrl()
{
    ShellFixture shell;
    // The two addresses differ only in case, so they share one pending entry.
    play(shell, {"nav http://a.test/Page", "nav HTTP://A.TEST/page"});
    const BrowserWindow &w = shell.record(1);
    QCOMPARE(w.PendingBulbs.count(), 1);
    // The shared entry keeps the first bulb; the second navigation still lights bulb 2 but adds no
    // entry of its own.
    QCOMPARE(*w.PendingBulbs.value("http://a.test/page"), 1);
    QCOMPARE(w.Bulb(2).State, BulbLink::Lit);

    // The first completion for that address settles the first bulb; a stray one changes nothing.
    play(shell, {"done http://a.test/PAGE", "done http://a.test/page"});
    QCOMPARE(w.PendingBulbs.count(), 0);
    // Bulb 1 is still lit after both completions.
    QCOMPARE(w.Bulb(1).State, BulbLink::Lit);

    // BulbsByUrl on its own: add refuses a key that differs only in case, and remove matches
    // regardless of case.
    BulbsByUrl keys;
    QVERIFY(keys.add("http://x.test/", 1));
    QVERIFY(!keys.add("HTTP://X.TEST/", 2));
    QVERIFY(keys.add("http://y.test/", 3));
    keys.remove("http://X.test/");
    QCOMPARE(keys.entries().size(), 1);
    // Only the y entry with bulb 3 is left once the mixed-case remove has taken out the x entry.
    QCOMPARE(keys.entries().first().second, 3);
}

void TestNavigation::downloadsGiveTheirBulbsBack_data()
{
    // Engine events played on window 1 before the ring is inspected.
    QTest::addColumn<QStringList>("script");
    // The last bulb, then each bulb in use with its address, and the pending addresses with theirs.
    QTest::addColumn<QStringList>("ring");
    // Each pending entry as "address bulb", in the table's order.
    QTest::addColumn<QStringList>("pending");
    // Bulb 2 for the download is released, so the last bulb goes back to 1 and only the page's
    // address stays pending.
    QTest::newRow("handed over at once") << QStringList{"nav http://a.test/", "nav http://a.test/gift.bin",
                                                        "finished", "downloaded http://a.test/gift.bin"}
                                         << QStringList{"1", "1 http://a.test/"} << QStringList{"http://a.test/ 1"};
    // The engine ends the navigation some milliseconds before it hands the download over.
    QTest::newRow("the next navigation started meanwhile")
        << QStringList{"nav http://a.test/", "done http://a.test/", "nav http://a.test/gift.bin", "finished",
                       "nav http://b.test/", "downloaded http://a.test/gift.bin"}
        << QStringList{"2", "1 http://a.test/", "2 http://b.test/"} << QStringList{"http://b.test/ 2"};
    // Here the frame took bulb 3 while the download was still pending, and it moves to bulb 2.
    QTest::newRow("a frame's bulb lit meanwhile")
        << QStringList{"nav http://a.test/", "done http://a.test/", "nav http://a.test/gift.bin",
                       "frame http://a.test/menu", "downloaded http://a.test/gift.bin"}
        << QStringList{"2", "1 http://a.test/", "2 http://a.test/menu"} << QStringList{"http://a.test/menu 2"};
    // a, 1.bin, 2.bin and c take bulbs 1 to 4. Handing over 2.bin moves c from 4 to 3, "done"
    // removes c's pending entry, and handing over 1.bin moves c again from 3 to 2.
    QTest::newRow("two downloads, the earlier handed over last")
        << QStringList{"nav http://a.test/", "nav http://a.test/1.bin", "nav http://a.test/2.bin", "nav http://c.test/",
                       "downloaded http://a.test/2.bin", "done http://c.test/", "downloaded http://a.test/1.bin"}
        << QStringList{"2", "1 http://a.test/", "2 http://c.test/"} << QStringList{"http://a.test/ 1"};
    // The address completed and left the pending table, so a later download for it finds no entry
    // and the bulb stays.
    QTest::newRow("a page that arrived keeps its bulb")
        << QStringList{"nav http://a.test/", "done http://a.test/", "downloaded http://a.test/"}
        << QStringList{"1", "1 http://a.test/"} << QStringList();
    // No pending entry exists for the downloaded address, so the ring and the table are left as
    // they were.
    QTest::newRow("a download no navigation asked for")
        << QStringList{"nav http://a.test/", "downloaded http://a.test/gift.bin"}
        << QStringList{"1", "1 http://a.test/"} << QStringList{"http://a.test/ 1"};
}

// An address that turned out a download never stays in the ring, however late the engine hands
// the download over: the bulbs lit since move back one place each, on the side of their new place.
void TestNavigation::downloadsGiveTheirBulbsBack()
{
    // The ring is listed as the last bulb followed by each bulb in use with its address, and the
    // pending table as "address bulb".
    QFETCH(QStringList, script);
    QFETCH(QStringList, ring);
    QFETCH(QStringList, pending);
    ShellFixture shell;
    play(shell, script);
    const BrowserWindow &w = shell.record(1);
    // The side of every bulb in use is checked against BulbRegion of its present place, so a bulb
    // that moved must have taken the side of its new place.
    const BulbRing &positions = shell.form->bulbRing();
    QStringList bulbs{QString::number(w.LastBulb)};
    for (qint16 k = 1; k <= positions.gBulbCount; ++k) {
        if (w.Bulb(k).InUse) {
            bulbs << QStringLiteral("%1 %2").arg(k).arg(w.Bulb(k).URL);
            QCOMPARE(w.Bulb(k).Side, positions.BulbRegion(k));
        }
    }
    QCOMPARE(bulbs, ring);
    QStringList waiting;
    for (const BulbsByUrl::Entry &entry : w.PendingBulbs.entries())
        waiting << QStringLiteral("%1 %2").arg(entry.first).arg(entry.second);
    QCOMPARE(waiting, pending);
}

// Steps: "page URL" (the page on screen changed), "user URL" (a navigation the user started),
// "nav URL" and "frame URL" (navigations that start), "type TEXT" (the user types over the box).
void TestNavigation::addressBox_data()
{
    // Rows list the steps and the text the address box must show at the end.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::newRow("page arrives") << QStringList{"page http://a.test/"} << "http://a.test/";
    // Navigations that are only starting, whether page or frame, leave the box as it is.
    QTest::newRow("starting navigations change nothing")
        << QStringList{"page http://a.test/", "nav http://b.test/", "frame http://a.test/inner"} << "http://a.test/";
    QTest::newRow("the user's navigation at once") << QStringList{"page http://a.test/", "user http://b.test/"}
                                                   << "http://b.test/";
    // Text typed over the box survives the address changes of later pages.
    QTest::newRow("typing outlasts pages") << QStringList{"page http://a.test/", "type snow", "page http://c.test/"}
                                           << "snow";
    QTest::newRow("the user's navigation replaces typing")
        << QStringList{"page http://a.test/", "type snow", "user http://b.test/"} << "http://b.test/";
    // After a user navigation has replaced the typed text, ordinary page changes show in the box
    // again.
    QTest::newRow("then pages show again")
        << QStringList{"type snow", "user http://b.test/", "page http://b.test/final"} << "http://b.test/final";
}

void TestNavigation::addressBox()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    ShellFixture shell;
    QLineEdit &edit = *shell.form->EditUrl;
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        if (verb == "page" || verb == "user") {
            // The second argument marks a change the user started; the test expects only that kind
            // to replace typed text.
            emit shell.browser(1)->AddressChange(arg, verb == "user");
        } else if (verb == "type") {
            // Selecting everything first makes the typed text replace the box's contents, which
            // the edit then counts as modified.
            edit.selectAll();
            QTest::keyClicks(&edit, arg);
        } else {
            // Any other verb is played as a one-step script on window 1.
            play(shell, {step});
        }
    }
    QCOMPARE(edit.text(), shown);
}

void TestNavigation::backgroundWindow()
{
    ShellFixture shell;
    // Window 2 is created, but window 1 stays selected, so none of window 2's events may reach the
    // shared form.
    shell.windows().CreateBrowserWindow();
    shell.form->EditUrl->setText("http://current.test/");
    shell.navigating(2, "http://background.test/");
    emit shell.browser(2)->CommandStateChange(BrowserControl::CommandBack, true);
    emit shell.browser(2)->TitleChange("Background");
    emit shell.browser(2)->StatusTextChange("Loading background");

    QCOMPARE(shell.form->EditUrl->text(), "http://current.test/");
    QVERIFY(!shell.form->ImgStop->isVisible());
    QVERIFY(!shell.form->ImgGoBack->isVisible());
    QVERIFY(!shell.form->TimerBulbFlasher->isActive());
    QCOMPARE(shell.form->windowTitle(), "Evergleam Browser 1996");
    // A title from the background window is stored neither in the caption nor on window 2's first
    // bulb.
    QCOMPARE(shell.record(2).Bulb(1).Title, QString());
    // The window record still counts the background navigation as busy.
    QCOMPARE(shell.record(2).BusyCount, 1);

    // The page that arrives in the background is what its box shows on return.
    emit shell.browser(2)->AddressChange("http://background.test/page", false);
    // The box is unchanged now; the address is kept for window 2 until it is selected.
    QCOMPARE(shell.form->EditUrl->text(), "http://current.test/");

    // Selecting reads the engine's busy state, and setting it to true is what makes stop and the
    // flasher come back for window 2.
    shell.browser(2)->busy = true;
    shell.windows().SelectBrowserWindow(2);
    QVERIFY(shell.form->ImgStop->isVisible());
    QVERIFY(shell.form->ImgGoBack->isVisible());
    QVERIFY(shell.form->TimerBulbFlasher->isActive());
    // On selection the form takes back window 2's back button and the last address it reported.
    QCOMPARE(shell.form->EditUrl->text(), "http://background.test/page");

    // Unless the user had typed there before leaving the window.
    shell.form->EditUrl->end(false);
    QTest::keyClicks(shell.form->EditUrl, "/typed");
    shell.windows().SelectBrowserWindow(1);
    emit shell.browser(2)->AddressChange("http://background.test/other", false);
    shell.windows().SelectBrowserWindow(2);
    // The later address change is ignored because the box text had been modified, and that
    // modified state is restored with the window.
    QCOMPARE(shell.form->EditUrl->text(), "http://background.test/page/typed");
    QVERIFY(shell.form->EditUrl->isModified());
}

void TestNavigation::commandStates()
{
    ShellFixture shell;
    FakeBrowser *browser = shell.browser(1);
    // Each command turns one button on or off in the form and also in the window record.
    emit browser->CommandStateChange(BrowserControl::CommandBack, true);
    QVERIFY(shell.form->ImgGoBack->isVisible());
    QVERIFY(!shell.form->ImgGoForward->isVisible());
    emit browser->CommandStateChange(BrowserControl::CommandForward, true);
    QVERIFY(shell.form->ImgGoForward->isVisible());
    emit browser->CommandStateChange(BrowserControl::CommandBack, false);
    QVERIFY(!shell.form->ImgGoBack->isVisible());
    // An unknown command id changes neither button nor the record.
    emit browser->CommandStateChange(-1, false);
    QVERIFY(shell.form->ImgGoForward->isVisible());
    QVERIFY(shell.record(1).ForwardShown);
    QVERIFY(!shell.record(1).BackShown);
}

void TestNavigation::caption()
{
    ShellFixture shell;
    // A title before any navigation has no bulb to go to.
    emit shell.browser(1)->TitleChange("Blank");
    // With no bulb lit yet, the title goes only into the caption, which reads "title - application
    // name".
    QCOMPARE(shell.form->windowTitle(), "Blank - Evergleam Browser 1996");
    play(shell, {"nav http://a.test/", "frame http://a.test/f"});
    emit shell.browser(1)->TitleChange("Welcome");
    QCOMPARE(shell.form->windowTitle(), "Welcome - Evergleam Browser 1996");
    // The title goes to the last lit bulb, which is the frame's bulb 2, and not to bulb 1.
    QCOMPARE(shell.record(1).Bulb(2).Title, "Welcome");
    QCOMPARE(shell.record(1).Bulb(1).Title, QString());

    // Switching windows leaves the caption until the new window reports a title.
    shell.windows().CreateBrowserWindow();
    shell.windows().SelectBrowserWindow(2);
    // The caption keeps window 1's title until window 2 reports one.
    QCOMPARE(shell.form->windowTitle(), "Welcome - Evergleam Browser 1996");
}

void TestNavigation::commands()
{
    ShellFixture shell;
    FakeBrowser *browser = shell.browser(1);
    QLineEdit &edit = *shell.form->EditUrl;

    edit.setText("http://typed.test/");
    QTest::keyClick(&edit, Qt::Key_Return);
    // The keyboard goes on to the page once it is on its way.
    QCOMPARE(browser->calls.mid(browser->calls.size() - 2), (QStringList{"Navigate http://typed.test/", "focusPage"}));
    QCOMPARE(edit.text(), "http://typed.test/"); // the box changes only when the navigation starts
    edit.clear();
    // Enter behaves like Return, and an empty box still sends a Navigate with an empty address.
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(browser->calls.last(), "Navigate ");

    browser->calls.clear();
    Navigation &nav = shell.navigation();
    // Back and forward are ignored until the engine has reported them as enabled.
    nav.GoBackClicked();
    nav.GoForwardClicked();
    QVERIFY(browser->calls.isEmpty());
    emit browser->CommandStateChange(BrowserControl::CommandBack, true);
    emit browser->CommandStateChange(BrowserControl::CommandForward, true);
    nav.GoBackClicked();
    nav.GoForwardClicked();
    QCOMPARE(browser->calls, (QStringList{"GoBack", "GoForward"}));

    browser->calls.clear();
    play(shell, {"nav http://a.test/"});
    // While the engine reports itself busy, reload does nothing.
    browser->busy = true;
    nav.ReloadClicked();
    QVERIFY(browser->calls.isEmpty());
    nav.StopClicked();
    QCOMPARE(browser->calls, QStringList{"Stop"});
    // Stop hides the stop button on the form, but the record keeps StopShown and a BusyCount of 1
    // until the engine reports the end.
    QVERIFY(!shell.form->ImgStop->isVisible());
    QVERIFY(shell.record(1).StopShown);
    QCOMPARE(shell.record(1).BusyCount, 1);
    browser->busy = false;
    // Once the engine is no longer busy, reload calls Refresh.
    nav.ReloadClicked();
    QCOMPARE(browser->calls.last(), "Refresh");
}

void TestNavigation::buttonsByPointer()
{
    ShellFixture shell;
    FormMain &form = *shell.form;
    // The form has to be exposed before pointer clicks can reach its widgets.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    FakeBrowser *browser = shell.browser(1);
    play(shell, {"nav http://a.test/"});
    emit browser->CommandStateChange(BrowserControl::CommandBack, true);
    // Clicks go to the window at the center of each button's geometry.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.ImgGoBack->geometry().center());
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.ImgStop->geometry().center());
    QCOMPARE(browser->calls.mid(browser->calls.size() - 2), (QStringList{"GoBack", "Stop"}));
    // Hidden, the button is not there to click: the window's own surface is.
    browser->calls.clear();
    // After Stop the stop button is hidden, so the same point calls nothing on the engine.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.ImgStop->geometry().center());
    QVERIFY(browser->calls.isEmpty());
}

void TestNavigation::escape()
{
    ShellFixture shell;
    FakeBrowser *browser = shell.browser(1);
    Navigation &nav = shell.navigation();
    // With nothing loading, Escape reports that it was not handled and calls no Stop.
    QVERIFY(!nav.EscapePressed());
    QVERIFY(browser->calls.filter("Stop").isEmpty());

    play(shell, {"nav http://slow.test/"});
    // Esc reaches the window first, wherever the focus is.
    shell.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    shell.form->EditUrl->setFocus();
    QTest::keyClick(shell.form->EditUrl, Qt::Key_Escape);
    // The first Escape stops the loading navigation and hides the stop button.
    QCOMPARE(browser->calls.filter("Stop").size(), 1);
    QVERIFY(!shell.form->ImgStop->isVisible());
    // With stop hidden, a second Escape sends no further Stop.
    QTest::keyClick(shell.form->EditUrl, Qt::Key_Escape);
    QCOMPARE(browser->calls.filter("Stop").size(), 1);
}

void TestNavigation::revisit()
{
    ShellFixture shell;
    FakeBrowser *browser = shell.browser(1);
    // Bulb 1 holds a posted request and bulb 2 the plain navigation that follows it.
    emit browser->BeforeNavigate(NavigationRequest{"http://a.test/post", 0, QString(), "wish=snow", "Content-Type: text/plain\r\n"});
    play(shell, {"nav http://a.test/next"});
    browser->calls.clear();

    // Revisiting the last bulb refreshes the page instead of navigating.
    shell.navigation().RevisitBulb(2);
    QCOMPARE(browser->calls, QStringList{"Refresh"});

    browser->calls.clear();
    // Revisiting an earlier bulb stops the engine first and then navigates again with the stored
    // post data and headers.
    shell.navigation().RevisitBulb(1);
    QCOMPARE(browser->calls, (QStringList{"Stop", "Navigate http://a.test/post"}));
    QCOMPARE(browser->requests.last().PostData, "wish=snow");
    QCOMPARE(browser->requests.last().Headers, "Content-Type: text/plain\r\n");
}

void TestNavigation::keyCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Each row gives a key and its modifiers, and the command that KeyCommandFor must return; None
    // means the key is left to the page or the widget.
    QTest::addColumn<KeyCommand>("command");
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << ctrl << KeyCommand::FocusAddressBox;
    QTest::newRow("Alt+D") << int(Qt::Key_D) << alt << KeyCommand::FocusAddressBox;
    QTest::newRow("F6") << int(Qt::Key_F6) << none << KeyCommand::FocusAddressBox;
    QTest::newRow("L alone types") << int(Qt::Key_L) << none << KeyCommand::None;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << KeyCommand::Reload;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << KeyCommand::Reload;
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << ctrlShift << KeyCommand::ReloadBypassingCache;
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << KeyCommand::ReloadBypassingCache;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << alt << KeyCommand::Back;
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << alt << KeyCommand::Forward;
    QTest::newRow("Left alone moves the caret") << int(Qt::Key_Left) << none << KeyCommand::None;
    // Plus is listed with Shift as well as Ctrl, and Ctrl+= gives the same zoom in.
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrlShift << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << KeyCommand::ZoomIn;
    // The keypad's plus carries KeypadModifier along with Ctrl.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::KeypadModifier)
                                 << KeyCommand::ZoomIn;
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << KeyCommand::ZoomOut;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << KeyCommand::ZoomReset;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << KeyCommand::NewWindow;
    QTest::newRow("Ctrl+Shift+N") << int(Qt::Key_N) << ctrlShift << KeyCommand::NewPrivateWindow;
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << KeyCommand::Find;
    QTest::newRow("F3") << int(Qt::Key_F3) << none << KeyCommand::FindNext;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << KeyCommand::FindPrevious;
    // Rows ending in None make sure extra or missing modifiers do not match a command.
    QTest::newRow("Ctrl+Shift+F is not") << int(Qt::Key_F) << ctrlShift << KeyCommand::None;
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << KeyCommand::Quit;
    QTest::newRow("Ctrl+Alt+Q is not") << int(Qt::Key_Q) << (Qt::ControlModifier | Qt::AltModifier)
                                       << KeyCommand::None;
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << KeyCommand::Print;
    QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << ctrlShift << KeyCommand::ShowPasswords;
    QTest::newRow("P alone is typed") << int(Qt::Key_P) << none << KeyCommand::None;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << KeyCommand::SavePage;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << ctrlShift << KeyCommand::SaveAsPdf;
    QTest::newRow("Ctrl+Shift+Delete") << int(Qt::Key_Delete) << ctrlShift << KeyCommand::ClearBrowsingData;
    QTest::newRow("Ctrl+J") << int(Qt::Key_J) << ctrl << KeyCommand::ShowDownloads;
    QTest::newRow("Delete alone deletes") << int(Qt::Key_Delete) << none << KeyCommand::None;
    QTest::newRow("Ctrl+Delete is not") << int(Qt::Key_Delete) << ctrl << KeyCommand::None;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << KeyCommand::FocusHistory;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << KeyCommand::FocusCards;
    QTest::newRow("Ctrl+D makes a card") << int(Qt::Key_D) << ctrl << KeyCommand::MakeCard;
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << ctrl << KeyCommand::SwitchMusic;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << KeyCommand::NextWindow;
    QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << ctrl << KeyCommand::NextWindow;
    // Ctrl+Shift+Tab arrives as Key_Backtab, not as Key_Tab with Shift.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << KeyCommand::PreviousWindow;
    QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp) << ctrl << KeyCommand::PreviousWindow;
    QTest::newRow("Tab alone moves the focus") << int(Qt::Key_Tab) << none << KeyCommand::None;
    QTest::newRow("Page Down alone scrolls") << int(Qt::Key_PageDown) << none << KeyCommand::None;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << KeyCommand::InspectPage;
    QTest::newRow("Ctrl+Shift+I") << int(Qt::Key_I) << ctrlShift << KeyCommand::InspectPage;
    QTest::newRow("Ctrl+I is the page's (italics)") << int(Qt::Key_I) << ctrl << KeyCommand::None;
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << ctrl << KeyCommand::ShowSource;
    QTest::newRow("Ctrl+Shift+U is not") << int(Qt::Key_U) << ctrlShift << KeyCommand::None;
}

void TestNavigation::keyCommands()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(KeyCommand, command);
    QCOMPARE(KeyCommandFor(key, modifiers), command);
}

void TestNavigation::zoomSteps_data()
{
    // Rows give a zoom factor, a direction (1 in, -1 out) and the factor StepZoom must return.
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("stepped");
    QTest::newRow("in from the page's size") << 1.0 << 1 << 1.1;
    QTest::newRow("out from the page's size") << 1.0 << -1 << 0.9;
    // 1.2 is not a step itself, so it moves to the nearest step in the given direction: 1.25 going
    // in and 1.1 going out.
    QTest::newRow("in from between steps") << 1.2 << 1 << 1.25;
    QTest::newRow("out from between steps") << 1.2 << -1 << 1.1;
    // 5.0 and 0.25 are the ends of the scale, and a step past either returns the factor unchanged.
    QTest::newRow("no further in") << 5.0 << 1 << 5.0;
    QTest::newRow("no further out") << 0.25 << -1 << 0.25;
}

void TestNavigation::zoomSteps()
{
    QFETCH(double, factor);
    QFETCH(int, direction);
    QFETCH(double, stepped);
    // QCOMPARE compares doubles fuzzily, so steps that are computed need not match their decimal
    // literals exactly.
    QCOMPARE(StepZoom(factor, direction), stepped);
}

void TestNavigation::addressOrSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("goesTo");
    // The search address with the query part left open; encoded words are appended to it.
    const QString search = "http://find.test/?q=";
    QTest::newRow("words") << "snow globe" << search + "snow%20globe";
    // Blanks around the text are trimmed before it is encoded.
    QTest::newRow("blanks around words") << "  snow globe " << search + "snow%20globe";
    QTest::newRow("one word") << "sleigh" << search + "sleigh";
    QTest::newRow("a number") << "1996" << search + "1996";
    // Signs are percent-encoded, % itself as %25, and blanks as %20.
    QTest::newRow("signs encoded") << "50% & more?" << search + "50%25%20%26%20more%3F";
    // Letters outside ASCII are encoded from their UTF-8 bytes.
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("glühwein") << search + "gl%C3%BChwein";
    // A blank makes the text a search even when it starts with a host.
    QTest::newRow("words after a host") << "example.com snow" << search + "example.com%20snow";
    QTest::newRow("a host") << "example.com" << "example.com";
    // A single word counts as an address only when it has a scheme, a port or a path, or is
    // localhost.
    QTest::newRow("a word as a host, with its scheme") << "http://sleigh" << "http://sleigh";
    QTest::newRow("a word as a host, with a port") << "sleigh:8080" << "sleigh:8080";
    QTest::newRow("a word as a host, with a path") << "sleigh/" << "sleigh/";
    QTest::newRow("localhost") << "localhost" << "localhost";
    QTest::newRow("a file") << "/tmp/letter.htm" << "/tmp/letter.htm";
    QTest::newRow("another scheme") << "about:blank" << "about:blank";
    // Text with a scheme is passed on as it is, blanks included.
    QTest::newRow("a broken address with its scheme") << "http://snow globe/" << "http://snow globe/";
    // Text that is all blanks is returned unchanged instead of searching.
    QTest::newRow("nothing") << "  " << "  ";
}

// What the address box makes of a text, with the search address "http://find.test/?q=%s".
void TestNavigation::addressOrSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, goesTo);
    // %s in the template marks where the encoded search words go.
    QCOMPARE(AddressOrSearch(typed, "http://find.test/?q=%s"), goesTo);
}

// QTEST_MAIN creates the application and runs every private slot, and the .moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
