#include "enginefixture.h"

#include <QLineEdit>
#include <QWebEnginePage>
#include <QWebEngineView>

class TestDevTools : public QObject
{
    Q_OBJECT
private slots:
    void inspectorInItsOwnWindow_data();
    void inspectorInItsOwnWindow();
    void sourceInANewWindow();
};

namespace {

const QByteArray PlainPage = "<title>Plain</title><p>Snow</p>";

// The windows of the engine's inspector that are shown.
QList<QWebEngineView *> inspectors()
{
    QList<QWebEngineView *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *view = qobject_cast<QWebEngineView *>(widget);
        // An inspector is recognised by its page's "devtools" scheme; hidden views are left out,
        // so only shown windows count.
        if (view && view->isVisible() && view->page()->url().scheme() == "devtools")
            found << view;
    }
    return found;
}

// The plain page is on screen, and the keyboard in it.
bool showsPlainPage(const Browsing &b)
{
    const QUrl plain(b.server.url("/plain.htm"));
    // Fails early if the browsing fixture did not come up or its first page never settles, before
    // going to the plain page.
    if (!b.ok || !QTest::qWaitFor([&] { return b.idle(); }, LoadTimeout))
        return false;
    b.go("/plain.htm");
    // Focus in the page is needed so that the key clicks sent to the focus widget reach the page.
    return QTest::qWaitFor([&] { return b.idle() && b.view()->url() == plain; }, LoadTimeout) && b.focusPage();
}

} // namespace

void TestDevTools::inspectorInItsOwnWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+Shift+I") << int(Qt::Key_I) << (Qt::ControlModifier | Qt::ShiftModifier);
}

// The inspector is the current page's, in one window of its own however often it is asked for.
void TestDevTools::inspectorInItsOwnWindow()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Browsing b([](HttpServer &s) { s.setHtml("/plain.htm", PlainPage); });
    QVERIFY(showsPlainPage(b));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QTRY_COMPARE_WITH_TIMEOUT(inspectors().size(), 1, LoadTimeout);
    QWebEngineView *inspector = inspectors().first();
    // The same page object proves the inspector belongs to the current page.
    QCOMPARE(b.view()->page()->devToolsPage(), inspector->page());
    QVERIFY(inspector->isWindow());
    QVERIFY(!b.form().isAncestorOf(inspector));

    // The main window is made active again so that the second key press reaches the page, not the
    // inspector.
    b.form().activateWindow();
    QVERIFY(b.focusPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QTRY_VERIFY_WITH_TIMEOUT(inspector->isActiveWindow(), LoadTimeout);
    // The second request gives no new inspector: the list still holds just the first one.
    QCOMPARE(inspectors(), QList<QWebEngineView *>{inspector});
}

// Ctrl+U opens the page's source in a new browser window, and the page itself stays.
void TestDevTools::sourceInANewWindow()
{
    Browsing b([](HttpServer &s) { s.setHtml("/plain.htm", PlainPage); });
    QVERIFY(showsPlainPage(b));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
    const QString source = "view-source:" + b.server.url("/plain.htm");
    // The source opens in a second window slot, which must finish loading before the checks below.
    QTRY_VERIFY_WITH_TIMEOUT(b.windows().gWindowSlots() == 2 && b.idle(2), LoadTimeout);
    QCOMPARE(b.windows().gCurBrowser(), qint16(2));
    QCOMPARE(b.view(2)->url().toString(), source);
    QCOMPARE(b.form().EditUrl->text(), source);
    QCOMPARE(b.view(1)->url(), QUrl(b.server.url("/plain.htm")));
}

EVERGLEAM_ENGINE_TEST_MAIN(TestDevTools)
#include "tst_devtools.moc"
