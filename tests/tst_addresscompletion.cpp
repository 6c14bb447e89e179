// The list of visited pages under the address box, driven by keys and clicks as a person does,
// on a real history database.

#include "shellfixture.h"
#include "history/addresscompletion.h"
#include "history/historythread.h"
#include "widgets/lightcontrol.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Flakes = QStringLiteral("https://snow.test/flakes");
const QString Snowman = QStringLiteral("https://snowman.test/");
const QString Cookies = QStringLiteral("https://bake.test/cookies");

struct CompletionFixture
{
    CompletionFixture()
    {
        history.start();
        // Visited 3, 2 and 1 times: that is their order wherever they all match.
        for (int i = 0; i < 3; ++i)
            history.recordVisit(Flakes, QStringLiteral("Falling flakes"), false);
        for (int i = 0; i < 2; ++i)
            history.recordVisit(Cookies, QStringLiteral("Snowy gingerbread"), false);
        history.recordVisit(Snowman, QString(), false);
        shell.form->attachHistory(history);
        shell.form->show();
        shell.form->activateWindow();
        edit().setFocus();
    }
    QLineEdit &edit() const { return *shell.form->EditUrl; }
    AddressCompletion &completion() const { return *shell.form->findChild<AddressCompletion *>(); }
    QListWidget &list() const { return *shell.form->findChild<QListWidget *>(QStringLiteral("AddressCompletion")); }
    QStringList offered() const
    {
        QStringList urls;
        for (const VisitRow &row : completion().rows())
            urls << row.url;
        return urls;
    }
    // Types text and waits for the list it brings.
    bool type(const QString &text) const
    {
        QSignalSpy shown(&completion(), &AddressCompletion::shown);
        QTest::keyClicks(&edit(), text);
        return shown.wait(5000) || completion().isOpen();
    }

    QTemporaryDir dir;
    HistoryThread history{dir.filePath(QStringLiteral("history.sqlite"))};
    ShellFixture shell;
};

} // namespace

class TestAddressCompletion : public QObject
{
    Q_OBJECT
private slots:
    void offersMatchingPages_data();
    void offersMatchingPages();
    void downAndEnterGo();
    void clickGoes();
    void escapeKeepsTyped();
    void shiftDeleteRemoves();
    void closesForTheFindField_data();
    void closesForTheFindField();
};

void TestAddressCompletion::offersMatchingPages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("address, then title word, best first") << "snow" << QStringList{Flakes, Cookies, Snowman};
    QTest::newRow("title word only") << "ginger" << QStringList{Cookies};
    QTest::newRow("two words") << "snow man" << QStringList{Snowman};
}

void TestAddressCompletion::offersMatchingPages()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    QVERIFY(f.type(typed));
    QCOMPARE(f.offered(), expected);
    QVERIFY(f.list().isVisible());
    QCOMPARE(f.list().count(), expected.size());
    // Under the address box, as wide as it.
    QCOMPARE(f.list().geometry().top(), f.edit().geometry().bottom() + 1);
    QCOMPARE(f.list().width(), f.edit().width());
    QCOMPARE(f.completion().highlighted(), -1);
}

// Down and Up put the highlighted page in the box; Up past the first gives back what was typed;
// Enter goes to the box's address and closes the list.
void TestAddressCompletion::downAndEnterGo()
{
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    QVERIFY(f.type(QStringLiteral("snow")));
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QCOMPARE(f.edit().text(), Flakes);
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QCOMPARE(f.edit().text(), Snowman);
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    QCOMPARE(f.edit().text(), QStringLiteral("snow"));
    QCOMPARE(f.completion().highlighted(), -1);
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Return);
    QCOMPARE(f.shell.browser(1)->calls.filter(QStringLiteral("Navigate")), QStringList{"Navigate " + Cookies});
    QVERIFY(!f.completion().isOpen());
}

void TestAddressCompletion::clickGoes()
{
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    QVERIFY(f.type(QStringLiteral("snow")));
    const QRect second = f.list().visualItemRect(f.list().item(1));
    QTest::mouseClick(f.list().viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(f.shell.browser(1)->calls.filter(QStringLiteral("Navigate")), QStringList{"Navigate " + Cookies});
    QVERIFY(!f.completion().isOpen());
}

// Esc closes the list and gives back what was typed; it is not the window's Esc, which would
// stop the page loading.
void TestAddressCompletion::escapeKeepsTyped()
{
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    f.shell.navigating(1, QStringLiteral("https://slow.test/"));
    QVERIFY(f.shell.form->ImgStop->isVisible());
    f.edit().clear();
    QVERIFY(f.type(QStringLiteral("snow")));
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Escape);
    QVERIFY(!f.completion().isOpen());
    QCOMPARE(f.edit().text(), QStringLiteral("snow"));
    QVERIFY(!f.shell.browser(1)->calls.contains(QStringLiteral("Stop")));
    // The next Esc is the window's again.
    QTest::keyClick(&f.edit(), Qt::Key_Escape);
    QVERIFY(f.shell.browser(1)->calls.contains(QStringLiteral("Stop")));
}

// Shift+Delete takes the highlighted page out of the list and out of the history.
void TestAddressCompletion::shiftDeleteRemoves()
{
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    QVERIFY(f.type(QStringLiteral("snow")));
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    QTest::keyClick(&f.edit(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f.offered(), (QStringList{Cookies, Snowman}));
    QCOMPARE(f.list().count(), 2);
    QCOMPARE(f.edit().text(), Cookies);

    QTest::keyClick(&f.edit(), Qt::Key_Escape);
    f.edit().clear();
    QVERIFY(f.type(QStringLiteral("snow")));
    QCOMPARE(f.offered(), (QStringList{Cookies, Snowman}));
}

void TestAddressCompletion::closesForTheFindField_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Ctrl+F while it is open") << QList<int>{};
    // Enter closes it; pages still on their way for the typed text must not open it again.
    QTest::newRow("Enter, then Ctrl+F") << QList<int>{Qt::Key_Return};
}

// The find field takes the keyboard: the list closes, stays closed when a late answer comes, and
// the keys that follow are the find field's.
void TestAddressCompletion::closesForTheFindField()
{
    QFETCH(QList<int>, keys);
    CompletionFixture f;
    QTRY_VERIFY(f.edit().hasFocus());
    QVERIFY(f.type(QStringLiteral("snow")));
    const QList<VisitRow> rows = f.completion().rows();
    for (int key : keys)
        QTest::keyClick(&f.edit(), Qt::Key(key));
    if (!keys.isEmpty()) {
        // The pages for what was typed come only now, the box still holding the keyboard.
        emit f.history.completionsReady(QStringLiteral("snow"), rows);
        QVERIFY(!f.completion().isOpen());
    }
    QWidget *keyboard = QApplication::focusWidget();
    QTest::keyClick(keyboard ? keyboard : f.shell.form.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!f.completion().isOpen());
    QVERIFY(!f.list().isVisible());
    emit f.history.completionsReady(QStringLiteral("snow"), rows);
    QVERIFY(!f.completion().isOpen());
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(field && field != &f.edit());
    QTest::keyClicks(field, QStringLiteral("ho"));
    QCOMPARE(field->text(), QStringLiteral("ho"));
    QVERIFY(!f.completion().isOpen());
}

QTEST_MAIN(TestAddressCompletion)

#include "tst_addresscompletion.moc"
