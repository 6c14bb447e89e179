#include "cards/cardchooser.h"
#include "cards/sitecards.h"
#include "cards/sitesfile.h"
#include "platform/browsercontrol.h"
#include "shellfixture.h"
#include "widgets/lightcontrol.h"
#include "widgets/lightoverlay.h"
#include "widgets/picturebox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <optional>

namespace {

const SiteCard North{1, "http://north.test/", "North Pole", 10, 200};
const SiteCard Elves{5, "http://elves.test/", "", 20, 210};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Which file is at the path: a save puts a new one there, even with the same bytes.
ino_t fileId(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The main window on fake browser instances, its sites file in a fresh folder, written before
// the window starts when bytes are given.
struct CardsFixture
{
    explicit CardsFixture(const std::optional<QByteArray> &file = std::nullopt)
    {
        if (file)
            writeAll(path, *file);
        shell.emplace(CardsGlobals{15, 15, path});
    }

    FormMain &form() const { return *shell->form; }
    SiteCards &cards() const { return form().cards(); }
    ImageControl *card(qint16 index) const { return form().ImgCard.value(index); }
    QWindow *window() const { return form().windowHandle(); }
    void show() const
    {
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }
    // Drops a bulb at a window point; the chooser, once it waits, is handled by choose.
    void dropBulb(QPoint at, const std::function<void()> &choose, const QString &url = "http://new.test/",
                  const QString &caption = "New") const
    {
        QTimer::singleShot(0, &form(), choose);
        cards().CreateCardFromBulb(url, caption, qint16(at.x()), qint16(at.y()));
    }
    QPoint designCentre(int design) const
    {
        return form().PicEditCard->pos() + form().ImgCardOrig[design - 1]->geometry().center();
    }

    QTemporaryDir dir;
    QString path = dir.filePath("evergleam/sites.evg");
    std::optional<ShellFixture> shell;
};

// The enabled state of each control of the window, found without the window's help: timers
// running or not, windowed controls, light images and browser instances enabled or not.
QHash<QObject *, bool> controlStates(FormMain &form)
{
    QHash<QObject *, bool> states;
    for (QTimer *timer : form.findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        states.insert(timer, timer->isActive());
    // The overlay that carries the drag picture is a layer of the window, not a control; the
    // downloads list is a window of its own.
    for (QWidget *widget : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<LightOverlay *>(widget) && !widget->isWindow())
            states.insert(widget, widget->isEnabled());
    }
    for (LightControl *control : form.findChildren<LightControl *>())
        states.insert(control, control->isEnabled());
    for (BrowserControl *browser : form.findChildren<BrowserControl *>())
        states.insert(browser, browser->isEnabled());
    return states;
}

// The data folder refuses new files, for root as well: root's right to override file
// permissions is set aside meanwhile.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        ::chmod(m_folder.constData(), 0555);
        capabilities(m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        setCapabilities(reduced);
    }
    ~ReadOnlyFolder()
    {
        setCapabilities(m_saved);
        ::chmod(m_folder.constData(), 0755);
    }

private:
    static void capabilities(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capget, &header, data);
    }
    static void setCapabilities(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, data);
    }

    QByteArray m_folder;
    __user_cap_data_struct m_saved[2] = {};
};

// The disk fills up: no file of this process grows beyond the given size.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit limited{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved = {};
    void (*m_signal)(int) = nullptr;
};

} // namespace

class TestCards : public QObject
{
    Q_OBJECT
private slots:
    void loadedAtStart();
    void newCardAfterLoading_data();
    void newCardAfterLoading();
    void bulbDraggedOntoTheWindow();
    void chooserIsModal();
    void escapeMakesNoCard();
    void closingTheWindowWhileChoosing();
    void clickAndHint();
    void dragMovesAndSaves();
    void onePixelStartsADrag();
    void dropOnNoDropRect_data();
    void dropOnNoDropRect();
    void pressedCardComesToTheFront();
    void failedSaveKeepsTheFile_data();
    void failedSaveKeepsTheFile();
    void unsavedCardIsSavedAtTheEnd();
    void unreadableFileIsNeverOverwritten();
    void fullCardList();
};

void TestCards::loadedAtStart()
{
    CardsFixture f(EncodeSitesFile({North, Elves}));
    QCOMPARE(f.cards().CardCount(), 2);
    QCOMPARE(f.cards().CardList(2), Elves);
    QCOMPARE(f.form().ImgCard.size(), 3);
    QVERIFY(!f.card(0)->isVisible());
    for (qint16 i = 1; i <= 2; ++i) {
        const SiteCard &card = f.cards().CardList(i);
        QVERIFY(f.card(i)->isVisible());
        QCOMPARE(f.card(i)->geometry(), QRect(card.Left, card.Top, 32, 32));
        // The card shows its design's own picture.
        QCOMPARE(f.card(i)->picture().cacheKey(), f.form().ImgCardOrig[card.PictureIndex - 1]->picture().cacheKey());
    }
    // Every design has a picture of its own, 32 x 32, with see-through corners.
    QSet<qint64> pictures;
    for (ImageControl *design : f.form().ImgCardOrig) {
        const QImage picture = design->picture().toImage();
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(picture.pixelColor(picture.width() - 1, picture.height() - 1).alpha(), 0);
        pictures.insert(picture.cacheKey());
    }
    QCOMPARE(pictures.size(), 10);
    QCOMPARE(f.form().PicEditCard->surface().deviceIndependentSize(), QSizeF(400, 240));
    // Loading writes nothing.
    QCOMPARE(readAll(f.path), EncodeSitesFile({North, Elves}));
}

// Whatever the file held, the cards read from it and the new one are saved, and a file that
// held more than was read is kept aside before it is replaced.
void TestCards::newCardAfterLoading_data()
{
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QList<SiteCard>>("loaded");
    QTest::addColumn<bool>("keptAside");

    const QByteArray both = EncodeSitesFile({North, Elves});
    QByteArray damaged = EncodeSitesFile({North, Elves, North});
    damaged[42] = 3;
    damaged[both.size()] = 11; // the third card's design
    QByteArray negative = both;
    negative[42] = char(0xfe);
    negative[43] = char(0xff);
    QByteArray newer = both;
    newer[39] = '1';

    QTest::newRow("no file yet") << std::optional<QByteArray>() << QList<SiteCard>() << false;
    QTest::newRow("count 0") << std::optional<QByteArray>(EncodeSitesFile({})) << QList<SiteCard>() << false;
    QTest::newRow("two cards") << std::optional<QByteArray>(both) << QList<SiteCard>{North, Elves} << false;
    QTest::newRow("damaged card after two good ones") << std::optional<QByteArray>(damaged)
                                                      << QList<SiteCard>{North, Elves} << true;
    QTest::newRow("negative count") << std::optional<QByteArray>(negative) << QList<SiteCard>() << true;
    QTest::newRow("version 1.1") << std::optional<QByteArray>(newer) << QList<SiteCard>() << true;
}

void TestCards::newCardAfterLoading()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QList<SiteCard>, loaded);
    QFETCH(bool, keptAside);
    CardsFixture f(file);
    QCOMPARE(f.cards().CardCount(), loaded.size());

    // Dropped near the window's corner: centred on the drop point all the same.
    f.dropBulb(QPoint(5, 3), [&f] { f.form().chooser().CardOrigClicked(4); }, "http://new.test/", "New page");
    const SiteCard made{4, "http://new.test/", "New page", -11, -13};
    QCOMPARE(f.cards().CardCount(), loaded.size() + 1);
    QCOMPARE(f.cards().CardList(f.cards().CardCount()), made);
    ImageControl *image = f.form().ImgCard.last();
    QVERIFY(image->isVisible());
    QCOMPARE(image->geometry(), QRect(-11, -13, 32, 32));

    const SitesFileContents saved = ReadSitesFile(f.path);
    QCOMPARE(saved.cards, loaded + QList<SiteCard>{made});
    QVERIFY(saved.whole);
    const QString copy = SitesFileCopyPath(f.path);
    QCOMPARE(QFile::exists(copy), keptAside);
    if (keptAside)
        QCOMPARE(readAll(copy), *file);
    // The copy is made once.
    f.dropBulb(QPoint(30, 300), [&f] { f.form().chooser().CardOrigClicked(1); });
    QCOMPARE(ReadSitesFile(f.path).cards.size(), loaded.size() + 2);
    if (keptAside)
        QCOMPARE(readAll(copy), *file);
}

// The whole way with real mouse events: a bulb pulled off its strip and dropped in the margin,
// a design clicked in the chooser, and the card lies centred on the drop point, saved.
void TestCards::bulbDraggedOntoTheWindow()
{
    CardsFixture f;
    f.show();
    FormMain &form = f.form();
    emit f.shell->browser(1)->BeforeNavigate(NavigationRequest{"http://sleigh.test/"});
    emit f.shell->browser(1)->TitleChange("Sleigh rides");
    QWindow *window = f.window();
    const QPoint bulb = form.RegionBulbs[0]->pos() + QPoint(8, 8);
    const QPoint drop(20, 300);
    QTest::mousePress(window, Qt::LeftButton, {}, bulb);
    QTest::mouseMove(window, drop - QPoint(0, 40));
    QTest::mouseMove(window, drop);
    QVERIFY(form.ImgDragBulb->isVisible());
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(form.PicEditCard->isVisible());
        QTest::mouseClick(window, Qt::LeftButton, {}, f.designCentre(7));
    });
    QTest::mouseRelease(window, Qt::LeftButton, {}, drop);

    const SiteCard made{7, "http://sleigh.test/", "Sleigh rides", qint16(drop.x() - 16), qint16(drop.y() - 16)};
    QCOMPARE(f.cards().CardCount(), 1);
    QCOMPARE(f.cards().CardList(1), made);
    QVERIFY(f.card(1)->isVisible());
    QCOMPARE(f.card(1)->geometry(), QRect(made.Left, made.Top, 32, 32));
    QVERIFY(!form.PicEditCard->isVisible());
    QVERIFY(!form.ImgDragBulb->isVisible());
    QVERIFY(!form.drag().Dragging);
    QCOMPARE(ReadSitesFile(f.path).cards, QList<SiteCard>{made});
}

void TestCards::chooserIsModal()
{
    CardsFixture f(EncodeSitesFile({North}));
    FormMain &form = f.form();
    // Controls in different states: the flasher runs while a page loads, two browser windows,
    // the status bar and the version badge disabled by design.
    f.shell->navigating(1, "http://slow.test/");
    QVERIFY(form.TimerBulbFlasher->isActive());
    f.shell->windows().CreateBrowserWindow();
    f.show();
    form.EditUrl->setFocus();
    const QHash<QObject *, bool> before = controlStates(form);
    QVERIFY(before.size() > 30);
    QVERIFY(before.value(form.TimerSnow) && before.value(f.card(1)) && !before.value(form.ImgVersion));

    bool slept = false;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &form,
            [&] { slept = slept || form.chooser().ChooserOpen(); });
    QHash<QObject *, bool> waiting;
    bool shown = false;
    f.dropBulb(QPoint(30, 300), [&] {
        waiting = controlStates(form);
        shown = form.PicEditCard->isVisible();
        // The click comes a little later, so that the chooser has to wait for it.
        QTimer::singleShot(50, &form, [&] { QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.designCentre(8)); });
    });

    QVERIFY(shown);
    QCOMPARE(form.PicEditCard->pos(), QPoint((form.width() - 404) / 2, (form.height() - 244) / 2));
    QCOMPARE(QSet<QObject *>(waiting.keyBegin(), waiting.keyEnd()), QSet<QObject *>(before.keyBegin(), before.keyEnd()));
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        const bool chooser = it.key() == form.PicEditCard
            || std::find(form.ImgCardOrig.cbegin(), form.ImgCardOrig.cend(), it.key()) != form.ImgCardOrig.cend();
        QVERIFY2(it.value() == chooser, qPrintable(it.key()->objectName()));
    }
    QVERIFY2(slept, "the chooser waits without sleeping");
    QVERIFY(!form.PicEditCard->isVisible());
    // Every control as it was, and the new card besides.
    QHash<QObject *, bool> after = controlStates(form);
    QVERIFY(after.take(f.card(2)));
    QCOMPARE(after, before);
    QTRY_COMPARE(QApplication::focusWidget(), form.EditUrl);

    // The design clicked makes the card, saved at once.
    QCOMPARE(f.cards().CardCount(), 2);
    QCOMPARE(f.cards().CardList(2).PictureIndex, 8);
    QCOMPARE(ReadSitesFile(f.path).cards.size(), 2);
}

void TestCards::escapeMakesNoCard()
{
    CardsFixture f(EncodeSitesFile({North}));
    f.show();
    f.shell->navigating(1, "http://slow.test/");
    const ino_t file = fileId(f.path);
    f.dropBulb(QPoint(30, 300), [&f] { QTest::keyClick(f.window(), Qt::Key_Escape); });
    QCOMPARE(f.form().chooser().ChosenCard(), 0);
    QCOMPARE(f.cards().CardCount(), 1);
    QCOMPARE(f.form().ImgCard.size(), 2);
    QCOMPARE(fileId(f.path), file);
    // Esc ends the choice only: the page goes on loading.
    QVERIFY(f.shell->browser(1)->calls.filter("Stop").isEmpty());
}

void TestCards::closingTheWindowWhileChoosing()
{
    CardsFixture f;
    f.show();
    bool returned = false;
    QTimer::singleShot(0, &f.form(), [&] {
        f.dropBulb(QPoint(30, 300), [&f] { f.form().close(); });
        returned = true;
    });
    // The program's own event loop ends with its window, as it does in main().
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(returned);
    QCOMPARE(f.cards().CardCount(), 0);
    QVERIFY(!QFile::exists(f.path));
}

void TestCards::clickAndHint()
{
    CardsFixture f(EncodeSitesFile({North, Elves}));
    f.show();
    const ino_t file = fileId(f.path);
    FakeBrowser *browser = f.shell->browser(1);

    QTest::mouseMove(f.window(), QPoint(14, 204));
    QTRY_COMPARE(f.form().gCurStatusBarText(), "Goto: North Pole");
    // A card made from a page without a title shows nothing after the prefix.
    QTest::mouseMove(f.window(), QPoint(45, 235));
    QTRY_COMPARE(f.form().gCurStatusBarText(), "Goto: ");

    QTest::mouseClick(f.window(), Qt::LeftButton, {}, QPoint(14, 204));
    QCOMPARE(browser->calls.filter("Navigate"), QStringList{"Navigate http://north.test/"});
    QCOMPARE(f.card(1)->geometry().topLeft(), QPoint(10, 200));
    QCOMPARE(fileId(f.path), file);
    // Other buttons do nothing.
    QTest::mouseClick(f.window(), Qt::RightButton, {}, QPoint(45, 235));
    QCOMPARE(browser->calls.filter("Navigate").size(), 1);
    // A double-click is one click: the page is asked for once.
    QTest::mouseDClick(f.window(), Qt::LeftButton, {}, QPoint(45, 235));
    QCOMPARE(browser->calls.filter("Navigate").mid(1), QStringList{"Navigate http://elves.test/"});
    QTest::mouseDClick(f.window(), Qt::RightButton, {}, QPoint(45, 235));
    QCOMPARE(browser->calls.filter("Navigate").size(), 2);
}

void TestCards::dragMovesAndSaves()
{
    CardsFixture f(EncodeSitesFile({North}));
    f.show();
    const QByteArray before = readAll(f.path);
    const QPoint grab(22, 209);
    QTest::mousePress(f.window(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(f.window(), grab + QPoint(1, 0));
    QVERIFY(f.form().drag().Dragging);
    // The move that starts the drag leaves the card where it is; the next ones carry it.
    QCOMPARE(f.card(1)->geometry().topLeft(), QPoint(10, 200));
    QTest::mouseMove(f.window(), grab + QPoint(30, 40));
    QCOMPARE(f.card(1)->geometry(), QRect(40, 240, 32, 32));
    QCOMPARE(f.cards().CardList(1).Left, 10);
    QCOMPARE(readAll(f.path), before);

    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, grab + QPoint(30, 40));
    QVERIFY(!f.form().drag().Dragging);
    QCOMPARE(f.cards().CardList(1).Left, 40);
    QCOMPARE(f.cards().CardList(1).Top, 240);
    SiteCard moved = North;
    moved.Left = 40;
    moved.Top = 240;
    QCOMPARE(readAll(f.path), EncodeSitesFile({moved}));
    // The release's click opened nothing; the next click opens the card.
    FakeBrowser *browser = f.shell->browser(1);
    QVERIFY(browser->calls.filter("Navigate").isEmpty());
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, QPoint(50, 250));
    QCOMPARE(browser->calls.filter("Navigate"), QStringList{"Navigate http://north.test/"});
}

void TestCards::onePixelStartsADrag()
{
    CardsFixture f(EncodeSitesFile({North}));
    f.show();
    const ino_t file = fileId(f.path);
    const QPoint grab(22, 209);
    QTest::mousePress(f.window(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(f.window(), grab + QPoint(0, 1));
    QVERIFY(f.form().drag().Dragging);
    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, grab + QPoint(0, 1));
    // The drop is saved, even with the card where it was, and the click opens nothing.
    QVERIFY(fileId(f.path) != file);
    QCOMPARE(ReadSitesFile(f.path).cards, QList<SiteCard>{North});
    QVERIFY(f.shell->browser(1)->calls.filter("Navigate").isEmpty());
}

void TestCards::dropOnNoDropRect_data()
{
    QTest::addColumn<int>("rect");
    QTest::newRow("bulb frame and browser area") << 0;
    QTest::newRow("address box and status bar") << 1;
    QTest::newRow("window list") << 2;
    QTest::newRow("version badge") << 3;
}

void TestCards::dropOnNoDropRect()
{
    QFETCH(int, rect);
    CardsFixture f(EncodeSitesFile({North}));
    f.show();
    const NoDropRect r = f.form().layout().NoDropRects[rect];
    const ino_t file = fileId(f.path);
    const QByteArray bytes = readAll(f.path);

    const QPoint grab(22, 209);
    // The drop point, not the card, decides: the pointer lands on the rectangle's corner.
    const QPoint drop(r.Left, r.Top);
    QTest::mousePress(f.window(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(f.window(), grab + QPoint(2, 2));
    QTest::mouseMove(f.window(), drop);
    QCOMPARE(f.card(1)->geometry().topLeft(), drop - QPoint(12, 9));
    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, drop);

    QCOMPARE(f.card(1)->geometry().topLeft(), QPoint(10, 200));
    QCOMPARE(f.cards().CardList(1), North);
    QCOMPARE(fileId(f.path), file);
    QCOMPARE(readAll(f.path), bytes);
    // The card went back from under the pointer, so no click came to be ignored: the next one
    // opens the card.
    FakeBrowser *browser = f.shell->browser(1);
    QVERIFY(browser->calls.filter("Navigate").isEmpty());
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, grab);
    QCOMPARE(browser->calls.filter("Navigate"), QStringList{"Navigate http://north.test/"});
}

void TestCards::pressedCardComesToTheFront()
{
    // Elves was loaded later and lies over North where they overlap.
    CardsFixture f(EncodeSitesFile({North, Elves}));
    f.show();
    FakeBrowser *browser = f.shell->browser(1);
    const QPoint overlap(30, 220);
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, overlap);
    QCOMPARE(browser->calls.filter("Navigate").value(0), "Navigate http://elves.test/");
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, QPoint(12, 202));
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, overlap);
    QCOMPARE(browser->calls.filter("Navigate").value(2), "Navigate http://north.test/");
}

void TestCards::failedSaveKeepsTheFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("said");
    QTest::newRow("read-only folder") << false << "The card could not be saved: the folder may not be written";
    QTest::newRow("disk full") << true << "The card could not be saved: the file is too large for the disk";
}

void TestCards::failedSaveKeepsTheFile()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, said);
    CardsFixture f(EncodeSitesFile({North}));
    const QByteArray before = readAll(f.path);
    const QString folder = QFileInfo(f.path).absolutePath();
    {
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<FullDisk> full;
        if (diskFull)
            full.emplace(before.size() + 10);
        else
            readOnly.emplace(folder);
        f.dropBulb(QPoint(30, 300), [&f] { f.form().chooser().CardOrigClicked(2); });
    }
    QCOMPARE(readAll(f.path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"sites.evg"});
    // The card is there all the same, marked as one the file lacks, and the status bar says why.
    QCOMPARE(f.cards().CardCount(), 2);
    QVERIFY(f.form().ImgCard[2]->isVisible());
    QCOMPARE(f.form().gCurStatusBarText(), said);
    QVERIFY(f.cards().CardUnsaved(2));
    QVERIFY(!f.cards().CardUnsaved(1));
    const QImage design = f.form().ImgCardOrig[1]->picture().toImage();
    QVERIFY(f.card(2)->picture().toImage() != design);
    QCOMPARE(f.card(1)->picture().toImage(), f.form().ImgCardOrig[North.PictureIndex - 1]->picture().toImage());

    // The next card made saves both, and the sign goes.
    f.dropBulb(QPoint(60, 300), [&f] { f.form().chooser().CardOrigClicked(3); });
    QCOMPARE(ReadSitesFile(f.path).cards.size(), 3);
    QVERIFY(!f.cards().CardUnsaved(2));
    QCOMPARE(f.card(2)->picture().toImage(), design);
}

// A card still unsaved when the program ends gets one more try.
void TestCards::unsavedCardIsSavedAtTheEnd()
{
    CardsFixture f(EncodeSitesFile({North}));
    const QString folder = QFileInfo(f.path).absolutePath();
    {
        ReadOnlyFolder readOnly(folder);
        f.dropBulb(QPoint(30, 300), [&f] { f.form().chooser().CardOrigClicked(2); });
    }
    QVERIFY(f.cards().CardUnsaved(2));
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QCOMPARE(ReadSitesFile(f.path).cards.size(), 2);
    QVERIFY(!f.cards().CardUnsaved(2));
}

// A file that could not be read whole is never replaced before it is kept: when neither a copy
// nor a move can keep it, the new card stays unsaved and the file as it was.
void TestCards::unreadableFileIsNeverOverwritten()
{
    QByteArray damaged = EncodeSitesFile({North, Elves});
    damaged.chop(3);
    CardsFixture f(damaged);
    const QString folder = QFileInfo(f.path).absolutePath();
    // Where the copy belongs there is a folder that is not empty: it can be neither removed
    // nor replaced by the copy or the file.
    QVERIFY(QDir().mkpath(SitesFileCopyPath(f.path) + "/kept"));
    f.dropBulb(QPoint(30, 300), [&f] { f.form().chooser().CardOrigClicked(2); });
    QCOMPARE(readAll(f.path), damaged);
    QVERIFY(f.cards().CardUnsaved(2));
    QVERIFY(f.form().gCurStatusBarText().startsWith("The card could not be saved: "));

    QVERIFY(QDir(SitesFileCopyPath(f.path)).removeRecursively());
    f.dropBulb(QPoint(60, 300), [&f] { f.form().chooser().CardOrigClicked(3); });
    QCOMPARE(readAll(SitesFileCopyPath(f.path)), damaged);
    QCOMPARE(ReadSitesFile(f.path).cards.size(), 3);
    QVERIFY(QFileInfo(folder).isDir());
}

void TestCards::fullCardList()
{
    QList<SiteCard> many(MaxCardCount, SiteCard{3, "u", "", 100, 100});
    CardsFixture f(EncodeSitesFile(many));
    QCOMPARE(f.cards().CardCount(), MaxCardCount);
    const ino_t file = fileId(f.path);
    // No image can be made for one more card: nothing changes.
    f.dropBulb(QPoint(30, 300), [&f] { f.form().chooser().CardOrigClicked(2); });
    QCOMPARE(f.cards().CardCount(), MaxCardCount);
    QCOMPARE(f.form().ImgCard.size(), MaxCardCount + 1);
    QCOMPARE(fileId(f.path), file);
    // What is there still saves whole.
    f.form().SaveDesktopCards();
    QCOMPARE(ReadSitesFile(f.path).cards.size(), MaxCardCount);
}

QTEST_MAIN(TestCards)
#include "tst_cards.moc"
