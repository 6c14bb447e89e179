/*
 * Checks how spelling languages are chosen from a setting and the locale, and which words may be
 * kept in the user's list. It also checks, in a running engine, that a misspelled word in a text
 * area is marked, offered with suggestions, and no longer marked once added. The pure functions
 * are driven by data rows. The engine test starts a Browsing fixture that stores the language
 * setting and serves one page, then uses pageMenu to reopen the page's context menu until the
 * engine reports the expected state.
 */
#include "browser/spellchecklanguages.h"
#include "enginefixture.h"
#include "platform/appnames.h"
#include "platform/spellchecking.h"
#include "shell/paths.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void languages_data();
    void languages();
    void keepableWords_data();
    void keepableWords();
    void misspelledWordMarkedAndKept();
};

void TestSpelling::languages_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("languages");
    // An empty setting falls back to the locale, with its underscore turned into a hyphen; the C
    // locale gives en-US.
    QTest::newRow("none: the locale's") << "" << "de_DE" << QStringList{"de-DE"};
    QTest::newRow("none, and the C locale") << "" << "C" << QStringList{"en-US"};
    QTest::newRow("a language without a country") << "" << "fr" << QStringList{"fr"};
    QTest::newRow("several, in order") << "en-GB;de_DE" << "fr_FR" << QStringList{"en-GB", "de-DE"};
    // Entries are split at semicolons and trimmed, then written as a lower-case language, a hyphen
    // and an upper-case region; the repeat and the empty entries add nothing.
    QTest::newRow("any case, spaces, twice") << " EN_us ; en-US;;" << "C" << QStringList{"en-US"};
    QTest::newRow("a region in digits") << "es-419" << "C" << QStringList{"es-419"};
    // Each becomes the name of a file in the dictionaries' folder.
    QTest::newRow("paths and other words left out")
        << "../../etc/passwd;en-US/../x;english;en-USA;de-DE" << "C" << QStringList{"de-DE"};
    // A non-empty setting with no usable entry gives no languages at all, instead of falling back
    // to the locale as an empty setting does.
    QTest::newRow("nothing of a setting is a language") << "klingon please" << "de_DE" << QStringList();
}

void TestSpelling::languages()
{
    QFETCH(QString, setting);
    QFETCH(QString, locale);
    QFETCH(QStringList, languages);
    QCOMPARE(SpellCheckLanguages(setting, locale), languages);
}

void TestSpelling::keepableWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("keepable");
    QTest::newRow("a word") << "Chrismas" << true;
    QTest::newRow("letters of any script") << QString::fromUtf8("Weihnachtsbäume") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("two words") << "Merry Chrismas" << false;
    // A line of its own in the list would be a word the page chose.
    QTest::newRow("a line break") << "snow\nchecksum_v1" << false;
    QTest::newRow("a tab") << "snow\tflake" << false;
    QTest::newRow("a control character") << QString("snow") + QChar(0x1b) << false;
    // All letters here are ASCII, so characters and bytes agree: the limit lies between 99 and
    // 100.
    QTest::newRow("99 bytes") << QString(99, QLatin1Char('a')) << true;
    QTest::newRow("100 bytes") << QString(100, QLatin1Char('a')) << false;
}

void TestSpelling::keepableWords()
{
    QFETCH(QString, word);
    QFETCH(bool, keepable);
    QCOMPARE(IsKeepableWord(word), keepable);
}

namespace {

// The page's menu for what is under pos, once the engine has said what it is: the word under
// pos is misspelled (or, with misspelled false, is not) by then.
QMenu *pageMenu(const Browsing &b, const QPoint &pos, bool misspelled)
{
    QMenu *menu = nullptr;
    // The whole open-and-check sequence is retried until LoadTimeout, because the engine marks a
    // misspelling some time after the page loads; each try first closes the menu from the try
    // before, then clicks to place the caret and right-clicks for the menu.
    const bool shown = QTest::qWaitFor(
        [&] {
            if (menu)
                menu->close();
            QTest::mouseClick(b.page(), Qt::LeftButton, {}, pos);
            QTest::mouseClick(b.page(), Qt::RightButton, {}, pos);
            // A try that brings up no popup within two seconds fails, and the outer wait tries
            // again.
            if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
                return false;
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            const QWebEngineContextMenuRequest *request = b.view()->lastContextMenuRequest();
            // The menu counts only if it was opened over editable content and the reported
            // misspelled word is empty exactly when misspelled is false.
            return menu && request && request->isContentEditable()
                && request->misspelledWord().isEmpty() != misspelled;
        },
        LoadTimeout);
    // Null when the wait runs out; otherwise the menu is still open, and the caller must use and
    // close it.
    return shown ? menu : nullptr;
}

QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text();
    return texts;
}

} // namespace

// The user's languages are checked, one without a dictionary is said once and left out, and a
// word added from the page's menu is kept in the user's list and no longer marked.
void TestSpelling::misspelledWordMarkedAndKept()
{
    Browsing b([](HttpServer &s) {
        // The first language has no dictionary, so it is reported on the status bar, and only
        // en-US checks the text.
        QtSettingsStore().save(SettingsAppName, "Browsing", "SpellCheckLanguages", "xx-YY;en-US");
        s.setHtml("/letter.htm", "<title>Letter</title><textarea id=t autofocus spellcheck=true "
                                 "style='position:absolute;left:0;top:0;width:600px;height:200px;font-size:40px'>"
                                 "Chrismas</textarea>");
    });
    QVERIFY(b.ok);
    QTRY_COMPARE(b.form().gCurStatusBarText(), "No spelling dictionary for xx-YY");
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    b.go("/letter.htm");
    QTRY_COMPARE_WITH_TIMEOUT(b.form().windowTitle(), "Letter - Evergleam Browser 1996", LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(b.idle(), LoadTimeout);
    QVERIFY(b.focusPage());

    // Inside the first letters of the text area's only word, which starts at the area's top left.
    const QPoint word(40, 25);
    QMenu *menu = pageMenu(b, word, true);
    QVERIFY(menu);
    const QWebEngineContextMenuRequest *request = b.view()->lastContextMenuRequest();
    QCOMPARE(request->misspelledWord(), "Chrismas");
    QVERIFY2(request->spellCheckerSuggestions().contains("Christmas"),
             qPrintable(request->spellCheckerSuggestions().join(", ")));
    // The engine's suggestions come first, then the word may be kept.
    const QStringList texts = actionTexts(*menu);
    const qsizetype add = texts.indexOf("Add to dictionary");
    // Greater than zero, so at least one entry comes before Add to dictionary, and the suggestion
    // Christmas is among those entries.
    QVERIFY2(add > 0 && texts.indexOf("Christmas") >= 0 && texts.indexOf("Christmas") < add, qPrintable(texts.join(", ")));
    menu->actions().at(add)->trigger();
    menu->close();

    QFile list(GetWindowsDir() + "dictionary.txt");
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The added word is written to the user's list in the data folder as a line of its own.
    QCOMPARE(list.readAll(), QByteArray("Chrismas\n"));
    // The same spot now opens a menu whose request reports no misspelled word.
    QVERIFY(pageMenu(b, word, false));
    QApplication::activePopupWidget()->close();
    // The missing dictionary's report is still on the status bar at the end.
    QCOMPARE(b.form().gCurStatusBarText(), "No spelling dictionary for xx-YY");
}

EVERGLEAM_ENGINE_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
