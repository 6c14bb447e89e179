#include "cards/cardchooser.h"
#include "cards/cardspot.h"
#include "cards/sitecards.h"
#include "music/musicbox.h"
#include "music/songfolder.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"
#include "widgets/picturebox.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

namespace {

// Every node under an interface, depth first, the interface itself first.
void walk(QAccessibleInterface *node, QList<QAccessibleInterface *> &found)
{
    found.append(node);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        QVERIFY2(child, qPrintable(node->text(QAccessible::Name)));
        QCOMPARE(child->parent()->object(), node->object());
        QCOMPARE(node->indexOfChild(child), i);
        walk(child, found);
    }
}

// The node of the window's tree with this role and name; nullptr when there is none.
QAccessibleInterface *find(QWidget &window, QAccessible::Role role, const QString &name)
{
    QList<QAccessibleInterface *> found;
    walk(QAccessible::queryAccessibleInterface(&window), found);
    for (QAccessibleInterface *node : found) {
        if (node->role() == role && node->text(QAccessible::Name) == name)
            return node;
    }
    return nullptr;
}

QStringList names(QAccessibleInterface *list)
{
    QStringList result;
    for (int i = 0; i < list->childCount(); ++i)
        result << list->child(i)->text(QAccessible::Name);
    return result;
}

// A window shown and active, so that keys reach it as they do a person's.
struct KeyboardShell : ShellFixture
{
    KeyboardShell()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key(key), modifiers);
    }
    // A page asked for and finished, with its title.
    void visit(const QString &url, const QString &title) const
    {
        navigating(1, url);
        emit browser(1)->TitleChange(title);
        emit browser(1)->NavigateComplete(url);
        emit browser(1)->ProgressChange(BrowserControl::ProgressFinished, 100);
    }
    QAccessibleInterface *history() const { return find(*form, QAccessible::List, QStringLiteral("History")); }
    // Ctrl+D, then these keys in the card chooser while it waits; false when it did not open.
    bool makeCard(const QList<int> &keys) const
    {
        bool opened = false;
        QTimer::singleShot(0, form.get(), [this, keys, &opened] {
            opened = form->chooser().ChooserOpen();
            if (!opened)
                return;
            for (int k : keys)
                key(k);
        });
        key(Qt::Key_D, Qt::ControlModifier);
        return opened && !form->chooser().ChooserOpen();
    }
};

// What the window has said to a screen reader without moving the keyboard: the words of its
// notifications, each shown as it was said.
QStringList notices(QWidget &window)
{
    QList<QAccessibleInterface *> found;
    walk(QAccessible::queryAccessibleInterface(&window), found);
    QStringList words;
    for (QAccessibleInterface *node : found) {
        if (node->role() == QAccessible::Notification && !node->text(QAccessible::Name).isEmpty())
            words << node->text(QAccessible::Name);
    }
    return words;
}

// The areas each widget of a window repaints.
struct PaintSpy : QObject
{
    explicit PaintSpy(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == &m_window)
            painted[widget] += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QMap<QWidget *, QRegion> painted;
    QWidget &m_window;
};

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void statusBarSaysWhatItShows();
    void bulbsFollowTheRing();
    void keyboardAlone();
    void chooserFromTheKeyboard_data();
    void chooserFromTheKeyboard();
    void onlyTheRingRepaints_data();
    void onlyTheRingRepaints();
    void keysForTheMusicAndTheWindows();
    void announcements();
    void cardSpot_data();
    void cardSpot();
};

// A song in the music folder beside the program, so that the music plays.
void TestAccess::initTestCase()
{
    QVERIFY(QDir().mkpath(MusicFolder()));
    QFile song(QDir(MusicFolder()).filePath(QStringLiteral("Silent Night.mid")));
    QVERIFY(song.open(QIODevice::WriteOnly));
}

void TestAccess::cleanupTestCase()
{
    QDir(MusicFolder()).removeRecursively();
}

void TestAccess::controls_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    // What the action did to the current browser; empty for none.
    QTest::addColumn<QString>("call");

    const QString press = QAccessibleActionInterface::pressAction();
    QTest::newRow("Back") << int(QAccessible::Button) << "Back" << press << "GoBack";
    QTest::newRow("Forward") << int(QAccessible::Button) << "Forward" << press << "GoForward";
    QTest::newRow("Stop") << int(QAccessible::Button) << "Stop" << press << "Stop";
    QTest::newRow("Reload") << int(QAccessible::Button) << "Reload" << press << "Refresh";
    QTest::newRow("music") << int(QAccessible::Button) << "Music: off" << QAccessibleActionInterface::toggleAction()
                           << QString();
    QTest::newRow("version badge") << int(QAccessible::Graphic) << "Evergleam Browser 1996 Version 1.0" << QString()
                                   << QString();
    QTest::newRow("history") << int(QAccessible::List) << "History" << QString() << QString();
    QTest::newRow("address box") << int(QAccessible::EditableText) << "Address"
                                 << QAccessibleActionInterface::setFocusAction() << QString();
    QTest::newRow("window list") << int(QAccessible::List) << "Windows" << QString() << QString();
    QTest::newRow("cards") << int(QAccessible::Grouping) << "Cards" << QString() << QString();
}

void TestAccess::controls()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QString, call);
    ShellFixture shell;
    shell.form->show();
    // Every button as it shows while a page with a history loads.
    shell.navigating(1, QStringLiteral("http://north.test/"));
    emit shell.browser(1)->NavigateComplete(QStringLiteral("http://north.test/"));
    emit shell.browser(1)->CommandStateChange(BrowserControl::CommandBack, true);
    emit shell.browser(1)->CommandStateChange(BrowserControl::CommandForward, true);
    QAccessibleInterface *node = find(*shell.form, QAccessible::Role(role), name);
    QVERIFY(node);
    QAccessibleActionInterface *actions = node->actionInterface();
    if (action.isEmpty()) {
        QVERIFY(!actions);
        return;
    }
    QVERIFY(actions);
    QVERIFY(!node->state().invisible);
    QVERIFY(actions->actionNames().contains(action));
    actions->doAction(action);
    if (!call.isEmpty())
        QCOMPARE(shell.browser(1)->calls.last(), call);
}

void TestAccess::statusBarSaysWhatItShows()
{
    ShellFixture shell;
    shell.form->SetStatusBarText(QStringLiteral("Ho ho ho"));
    QVERIFY(find(*shell.form, QAccessible::StatusBar, QStringLiteral("Ho ho ho")));
    emit shell.browser(1)->StatusTextChange(QStringLiteral("Loading the sleigh"));
    QVERIFY(find(*shell.form, QAccessible::StatusBar, QStringLiteral("Loading the sleigh")));
    // A window in the background writes nothing there.
    shell.windows().CreateBrowserWindow();
    emit shell.browser(2)->StatusTextChange(QStringLiteral("Elsewhere"));
    QVERIFY(find(*shell.form, QAccessible::StatusBar, QStringLiteral("Loading the sleigh")));
}

void TestAccess::bulbsFollowTheRing()
{
    ShellFixture shell;
    QAccessibleInterface *history = find(*shell.form, QAccessible::List, QStringLiteral("History"));
    QCOMPARE(history->childCount(), 0);

    shell.navigating(1, QStringLiteral("http://north.test/"));
    QTRY_COMPARE(names(history), QStringList{"http://north.test/, loading"});
    emit shell.browser(1)->TitleChange(QStringLiteral("North Pole"));
    QTRY_COMPARE(names(history), QStringList{"North Pole, loading"});
    emit shell.browser(1)->NavigateComplete(QStringLiteral("http://north.test/"));
    QTRY_COMPARE(names(history), QStringList{"North Pole"});
    shell.navigating(1, QStringLiteral("http://elves.test/"));
    QTRY_COMPARE(names(history), (QStringList{"North Pole", "http://elves.test/, loading"}));
    // A busy period that ends settles what is still pending.
    emit shell.browser(1)->ProgressChange(BrowserControl::ProgressFinished, 100);
    QTRY_COMPARE(names(history), (QStringList{"North Pole", "http://elves.test/"}));

    // Each entry says where it is, lies on its bulb, and revisits it as a double-click does.
    QAccessibleInterface *first = history->child(0);
    QCOMPARE(first->role(), QAccessible::ListItem);
    // Places count the lights in use, as the list does.
    QCOMPARE(first->text(QAccessible::Description), QStringLiteral("Light 1 of 2"));
    QCOMPARE(history->child(1)->text(QAccessible::Description), QStringLiteral("Light 2 of 2"));
    const QPoint cell = shell.form->mapFromGlobal(first->rect().center());
    QCOMPARE(shell.form->childAt(cell), shell.form->RegionBulbs[0]);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(shell.browser(1)->calls.last(), "Navigate http://north.test/");

    // Another window shows its own ring.
    shell.windows().CreateBrowserWindow();
    shell.windows().SelectBrowserWindow(2);
    QTRY_COMPARE(history->childCount(), 0);
}

// Revisits the second bulb and opens a card made from the page, all from the keyboard.
void TestAccess::keyboardAlone()
{
    KeyboardShell shell;
    shell.visit(QStringLiteral("http://one.test/"), QStringLiteral("One"));
    shell.visit(QStringLiteral("http://two.test/"), QStringLiteral("Two"));
    shell.visit(QStringLiteral("http://three.test/"), QStringLiteral("Three"));
    FormMain &form = *shell.form;

    shell.key(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), &form);
    QAccessibleInterface *history = shell.history();
    QTRY_VERIFY(history->child(2)->state().focused);
    auto *ring = form.RegionBulbs[0]->findChild<LightControl *>(QStringLiteral("RingBulbs(0)"));
    QVERIFY(ring && ring->isVisible());
    const QRect third = ring->geometry();
    shell.key(Qt::Key_Left);
    QVERIFY(history->child(1)->state().focused);
    QVERIFY(!history->child(2)->state().focused);
    QCOMPARE(ring->geometry(), third.translated(-BulbSize, 0));
    shell.key(Qt::Key_Return);
    QCOMPARE(shell.browser(1)->calls.mid(shell.browser(1)->calls.size() - 3),
             (QStringList{"focusPage", "Stop", "Navigate http://two.test/"}));
    QVERIFY(!ring->isVisible());
    shell.visit(QStringLiteral("http://two.test/"), QStringLiteral("Two"));

    // Ctrl+D: a card of the page through the chooser, in the first free place of the left
    // margin; then one of the next page.
    QVERIFY(shell.makeCard({Qt::Key_Right, Qt::Key_Return}));
    QCOMPARE(form.cards().CardCount(), 1);
    QCOMPARE(form.cards().CardList(1).Url, "http://two.test/");
    QCOMPARE(form.cards().CardList(1).PictureIndex, 2);
    const QRect card = form.ImgCard[1]->geometry();
    QVERIFY(card.right() < form.layout().LeftMarginWidth);
    for (const QRect &control : MarginControlRects(form.layout()))
        QVERIFY(!control.intersects(card));
    QVERIFY(find(form, QAccessible::Link, QStringLiteral("Card 1 of 1: Two")));
    shell.visit(QStringLiteral("http://three.test/"), QStringLiteral("Three"));
    QVERIFY(shell.makeCard({Qt::Key_Return}));
    QCOMPARE(form.cards().CardCount(), 2);
    QCOMPARE(form.cards().CardList(2).PictureIndex, 1);

    // Ctrl+B, Esc: back to the page, nothing opened.
    shell.key(Qt::Key_B, Qt::ControlModifier);
    auto *cardRing = form.findChild<LightControl *>(QStringLiteral("RingCards"));
    QVERIFY(cardRing && cardRing->isVisible() && cardRing->geometry().contains(card));
    // A card at the window's edge keeps its whole ring in sight.
    QVERIFY(form.rect().contains(cardRing->geometry()));
    shell.key(Qt::Key_Escape);
    QCOMPARE(shell.browser(1)->calls.last(), "focusPage");
    QVERIFY(!cardRing->isVisible());

    // Ctrl+B, Right, Right, Left: to the last card, which is said to be the last, and back to
    // the first, which Enter opens. Each card tells its place.
    emit shell.browser(1)->BeforeNavigate(NavigationRequest{QStringLiteral("http://four.test/")});
    shell.key(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(find(form, QAccessible::Link, QStringLiteral("Card 1 of 2: Two"))->state().focused);
    shell.key(Qt::Key_Right);
    QVERIFY(cardRing->geometry().contains(form.ImgCard[2]->geometry()));
    QVERIFY(find(form, QAccessible::Link, QStringLiteral("Card 2 of 2: Three"))->state().focused);
    shell.key(Qt::Key_Right);
    QVERIFY(find(form, QAccessible::Link, QStringLiteral("Card 2 of 2: Three"))->state().focused);
    QVERIFY(notices(form).contains(QStringLiteral("last")));
    shell.key(Qt::Key_Left);
    QVERIFY(cardRing->geometry().contains(card));
    shell.key(Qt::Key_Return);
    QCOMPARE(shell.browser(1)->calls.mid(shell.browser(1)->calls.size() - 2),
             (QStringList{"focusPage", "Navigate http://two.test/"}));

    // Tab leaves the lights for the windowed controls; the drawn ones are not in the tab order.
    shell.key(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), &form);
    shell.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.EditUrl);
    QTRY_VERIFY(!ring->isVisible());
}

void TestAccess::chooserFromTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    // The design chosen; 0 for none.
    QTest::addColumn<int>("design");

    QTest::newRow("Enter: the first") << QList<int>{Qt::Key_Return} << 1;
    QTest::newRow("Right, Right, Left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}
                                        << 2;
    QTest::newRow("Left: round to the last") << QList<int>{Qt::Key_Left, Qt::Key_Enter} << CardDesigns;
    QTest::newRow("Tab, Tab, Shift+Tab") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}
                                         << 2;
    QTest::newRow("Down: the row below") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << 7;
    QTest::newRow("Up from the top row: the bottom one") << QList<int>{Qt::Key_Up, Qt::Key_Return} << 6;
    QTest::newRow("Esc: none") << QList<int>{Qt::Key_Right, Qt::Key_Escape} << 0;
}

void TestAccess::chooserFromTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, design);
    KeyboardShell shell;
    shell.visit(QStringLiteral("http://one.test/"), QStringLiteral("One"));
    FormMain &form = *shell.form;
    auto *ring = form.PicEditCard->findChild<LightControl *>(QStringLiteral("RingCardOrig"));
    QVERIFY(ring);

    // What the keyboard and a screen reader find when the chooser opens, and the design the ring
    // surrounds before each key.
    QString dialog;
    QString focused;
    QList<qint16> ringed;
    QTimer::singleShot(0, &form, [&] {
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(form.PicEditCard);
        dialog = panel->role() == QAccessible::Dialog && !panel->state().invisible ? panel->text(QAccessible::Name)
                                                                                     : QString();
        QList<QAccessibleInterface *> nodes;
        walk(panel, nodes);
        for (QAccessibleInterface *node : nodes) {
            if (node->role() == QAccessible::Button && node->state().focused)
                focused = node->text(QAccessible::Name);
        }
        for (int k : keys) {
            for (qint16 d = 1; d <= CardDesigns; ++d) {
                if (ring->isVisible() && ring->geometry().contains(form.ImgCardOrig[d - 1]->geometry()))
                    ringed << d;
            }
            shell.key(k);
        }
    });
    shell.key(Qt::Key_D, Qt::ControlModifier);

    QCOMPARE(dialog, QStringLiteral("Pick a card style"));
    QCOMPARE(focused, QStringLiteral("Candy cane"));
    QCOMPARE(ringed.size(), keys.size());
    QCOMPARE(ringed.first(), 1);
    QVERIFY(!form.chooser().ChooserOpen());
    QVERIFY(!ring->isVisible());
    QCOMPARE(form.cards().CardCount(), design == 0 ? 0 : 1);
    if (design != 0)
        QCOMPARE(form.cards().CardList(1).PictureIndex, design);
    // Each design is a button named for what it shows, whose action picks it.
    QAccessibleInterface *sun = find(*form.PicEditCard, QAccessible::Button, QStringLiteral("Sun"));
    QVERIFY(sun && sun->state().invisible);
    const QRect sunDesign = form.ImgCardOrig[CardDesigns - 1]->geometry();
    QVERIFY(sun->rect().contains(form.PicEditCard->mapToGlobal(sunDesign.center())));
    QTimer::singleShot(0, &form,
                       [sun] { sun->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); });
    shell.key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(form.cards().CardList(form.cards().CardCount()).PictureIndex, CardDesigns);
}

void TestAccess::onlyTheRingRepaints_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("ring");
    // From the newest bulb, or the first card.
    QTest::addColumn<int>("move");
    QTest::newRow("the lights") << int(Qt::Key_H) << "RingBulbs(0)" << int(Qt::Key_Left);
    QTest::newRow("the cards") << int(Qt::Key_B) << "RingCards" << int(Qt::Key_Right);
}

// The ring is drawn on its own: moving it repaints where it was and where it is, nothing else.
void TestAccess::onlyTheRingRepaints()
{
    QFETCH(int, key);
    QFETCH(QString, ring);
    QFETCH(int, move);
    KeyboardShell shell;
    FormMain &form = *shell.form;
    form.TimerSnow->stop();
    shell.visit(QStringLiteral("http://one.test/"), QStringLiteral("One"));
    QVERIFY(shell.makeCard({Qt::Key_Return}));
    shell.visit(QStringLiteral("http://two.test/"), QStringLiteral("Two"));
    QVERIFY(shell.makeCard({Qt::Key_Return}));
    shell.key(key, Qt::ControlModifier);
    auto *focusRing = form.findChild<LightControl *>(ring);
    QVERIFY(focusRing && focusRing->isVisible());
    auto *surface = qobject_cast<QWidget *>(focusRing->parent()->parent());
    QVERIFY(surface);
    const QRect was = focusRing->geometry();
    // Whatever waits to be painted is painted now, the window list's rows named anew with it.
    QCoreApplication::processEvents();
    form.repaint();

    PaintSpy spy(form);
    shell.key(move);
    QVERIFY(focusRing->geometry() != was);
    const QRegion ringAreas = QRegion(was) + focusRing->geometry();
    QTRY_VERIFY(spy.painted.contains(surface));
    QCOMPARE(spy.painted.keys(), QList<QWidget *>{surface});
    QCOMPARE(spy.painted.value(surface) - ringAreas, QRegion());
}

void TestAccess::keysForTheMusicAndTheWindows()
{
    KeyboardShell shell;
    FormMain &form = *shell.form;
    QAccessibleInterface *music = find(form, QAccessible::Button, QStringLiteral("Music: off"));
    QVERIFY(music && !music->state().checked);
    shell.key(Qt::Key_M, Qt::ControlModifier);
    QVERIFY(form.musicBox().gMusicOn());
    QVERIFY(music->state().checked);
    QCOMPARE(music->text(QAccessible::Name), QStringLiteral("Music: playing Silent Night"));
    shell.key(Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!form.musicBox().gMusicOn());
    QCOMPARE(music->text(QAccessible::Name), QStringLiteral("Music: off"));

    shell.windows().CreateBrowserWindow();
    shell.windows().CreateBrowserWindow();
    shell.browser(2)->pageTitle = QStringLiteral("Elves");
    shell.windows().SelectBrowserWindow(1);
    const QList<std::pair<int, Qt::KeyboardModifiers>> keys{
        {Qt::Key_Tab, Qt::ControlModifier},      {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_Tab, Qt::ControlModifier},      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_PageUp, Qt::ControlModifier}};
    QList<qint16> visited;
    for (const auto &[key, modifiers] : keys) {
        shell.key(key, modifiers);
        visited << shell.windows().gCurBrowser();
    }
    QCOMPARE(visited, (QList<qint16>{2, 3, 1, 3, 2}));
    // Each switch is said, the music's with its song, the windows' with their pages.
    for (const QString &said : {"Music: playing Silent Night", "Music: off", "Window 2: Elves", "Window 3", "Window 1"})
        QVERIFY2(notices(form).contains(said), qPrintable(notices(form).join('\n')));
}

// The current window's pages are said as they load or fail, a background window's not; the
// window list's rows say their pages too.
void TestAccess::announcements()
{
    ShellFixture shell;
    shell.windows().CreateBrowserWindow();
    shell.browser(1)->pageTitle = QStringLiteral("North Pole");
    emit shell.browser(1)->PageLoaded(QStringLiteral("http://north.test/"));
    shell.browser(2)->pageTitle = QStringLiteral("Elves");
    emit shell.browser(2)->TitleChange(QStringLiteral("Elves"));
    emit shell.browser(2)->PageLoaded(QStringLiteral("http://elves.test/"));
    emit shell.browser(2)->PageFailed(QStringLiteral("http://gone.test/"));
    emit shell.browser(1)->PageFailed(QStringLiteral("http://gone.test/"));
    emit shell.browser(2)->PromptShown(QStringLiteral("elves.test wants to know your location"));
    emit shell.browser(1)->PromptShown(QStringLiteral("north.test wants to know your location"));
    QCOMPARE(notices(*shell.form), (QStringList{"Page loaded: North Pole", "Could not open the page http://gone.test/",
                                                "north.test wants to know your location"}));

    auto *list = shell.form->findChild<QListWidget *>(QStringLiteral("ListBrowsers"));
    QCOMPARE(list->item(1)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("2: Elves"));
}

void TestAccess::cardSpot_data()
{
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<NoDropRects>("noDrop");
    QTest::addColumn<QPoint>("centre");

    QTest::newRow("empty margin: its top-left corner") << QList<QRect>{} << NoDropRects{} << QPoint(16, 16);
    QTest::newRow("a control there: beside it") << QList<QRect>{{0, 0, 10, 10}} << NoDropRects{} << QPoint(48, 16);
    QTest::newRow("first row full: the next row")
        << QList<QRect>{{0, 0, 64, 20}} << NoDropRects{} << QPoint(16, 48);
    QTest::newRow("no drop there") << QList<QRect>{} << NoDropRects{NoDropRect{0, 0, 63, 31}} << QPoint(16, 48);
    QTest::newRow("left margin full: the right one")
        << QList<QRect>{{0, 0, 64, 64}} << NoDropRects{} << QPoint(116, 16);
    QTest::newRow("everything taken") << QList<QRect>{{0, 0, 64, 64}, {100, 0, 40, 40}} << NoDropRects{}
                                      << QPoint(-1, -1);
}

void TestAccess::cardSpot()
{
    QFETCH(QList<QRect>, taken);
    QFETCH(NoDropRects, noDrop);
    QFETCH(QPoint, centre);
    // A left margin of two by two cards and a right one of one card, with room to spare.
    const QList<QRect> margins{{0, 0, 64, 64}, {100, 0, 40, 40}};
    const std::optional<QPoint> spot = FirstFreeCardSpot(margins, taken, noDrop, 32);
    QCOMPARE(spot.value_or(QPoint(-1, -1)), centre);
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
