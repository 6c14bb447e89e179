// What is kept of the user's browsing and how it is cleared: the sites' remembered permissions,
// how far back clearing reaches, that each store hears only of what it holds, and the names
// pages are saved under.

#include "browser/browsingdata.h"
#include "browser/pagesaving.h"
#include "browser/permissionstore.h"
#include "fakeplatform.h"
#include "platform/appnames.h"
#include "browser/statusbar.h"
#include "widgets/picturebox.h"

#include <QTest>

Q_DECLARE_METATYPE(PageFeatures)
Q_DECLARE_METATYPE(PermissionAnswer)
Q_DECLARE_METATYPE(ClearingRange)

namespace {

// A fixed instant, so clearing starts are compared exactly instead of against the clock.
const QDateTime Noon(QDate(2026, 12, 14), QTime(12, 0));
const QString Elves = QStringLiteral("https://elves.example");

} // namespace

class TestBrowsingData : public QObject
{
    Q_OBJECT
private slots:
    void permissionsRead_data();
    void permissionsRead();
    void answers_data();
    void answers();
    void answersKeptAndCleared();
    void featuresAsked_data();
    void featuresAsked();
    void clearingStarts_data();
    void clearingStarts();
    void eachStoreClearsWhatItHolds();
    void savedNames_data();
    void savedNames();
};

void TestBrowsingData::permissionsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("nothing kept") << "" << 0;
    // Each line holds origin, feature, allow or block, and a time, one answer per line; two good
    // lines give two answers.
    QTest::newRow("two answers") << Elves + " camera allow 2026-12-14T11:00:00Z\n"
                                        + Elves + " location block 2026-12-14T11:00:00Z"
                                 << 2;
    // A line with an unknown feature, an answer other than allow or block, or no time is dropped
    // instead of failing the whole text.
    QTest::newRow("unknown feature") << Elves + " sleigh allow 2026-12-14T11:00:00Z" << 0;
    QTest::newRow("neither allow nor block") << Elves + " camera maybe 2026-12-14T11:00:00Z" << 0;
    QTest::newRow("no time") << Elves + " camera allow" << 0;
    // Only the first line is read; the garbage line and the empty text after the last newline add
    // nothing.
    QTest::newRow("a bad line among good") << Elves + " camera allow 2026-12-14T11:00:00Z\ngarbage\n" << 1;
}

// What was written is read back unchanged, and a line that cannot be read is left out.
void TestBrowsingData::permissionsRead()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    const QList<SitePermission> answers = DecodePermissions(text);
    QCOMPARE(answers.size(), count);
    // Encoding and then decoding must give back the same list, the empty one included.
    QCOMPARE(DecodePermissions(EncodePermissions(answers)), answers);
}

void TestBrowsingData::answers_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<PageFeatures>("asked");
    QTest::addColumn<PermissionAnswer>("answer");
    const QString at = QStringLiteral(" 2026-12-14T11:00:00Z\n");
    const QString cameraAllowed = Elves + " camera allow" + at;
    QTest::newRow("never asked") << "" << Elves << PageFeatures(PageFeature::Camera) << PermissionAnswer::Ask;
    QTest::newRow("allowed") << cameraAllowed << Elves << PageFeatures(PageFeature::Camera) << PermissionAnswer::Allow;
    QTest::newRow("blocked") << Elves + " camera block" + at << Elves << PageFeatures(PageFeature::Camera)
                             << PermissionAnswer::Block;
    // An origin with a port counts as another site, so its camera is still to be asked.
    QTest::newRow("another site") << cameraAllowed << "https://elves.example:8443"
                                  << PageFeatures(PageFeature::Camera) << PermissionAnswer::Ask;
    QTest::newRow("another feature") << cameraAllowed << Elves << PageFeatures(PageFeature::Location)
                                     << PermissionAnswer::Ask;
    // When two features are asked together, one unknown gives Ask, both allowed gives Allow, and
    // one blocked gives Block although the other is allowed.
    QTest::newRow("camera and microphone, one known")
        << cameraAllowed << Elves << (PageFeature::Camera | PageFeature::Microphone) << PermissionAnswer::Ask;
    QTest::newRow("camera and microphone, both allowed")
        << cameraAllowed + Elves + " microphone allow" + at << Elves << (PageFeature::Camera | PageFeature::Microphone)
        << PermissionAnswer::Allow;
    QTest::newRow("camera and microphone, one blocked")
        << cameraAllowed + Elves + " microphone block" + at << Elves << (PageFeature::Camera | PageFeature::Microphone)
        << PermissionAnswer::Block;
}

void TestBrowsingData::answers()
{
    QFETCH(QString, kept);
    QFETCH(QString, origin);
    QFETCH(PageFeatures, asked);
    QFETCH(PermissionAnswer, answer);
    QCOMPARE(AnswerFromRemembered(DecodePermissions(kept), origin, asked), answer);
}

// An answer replaces the one before for the same site and feature; clearing from a time takes
// the answers given since and keeps those before.
void TestBrowsingData::answersKeptAndCleared()
{
    MemorySettings settings;
    PermissionStore store(settings);
    // One call for two features stores one answer per feature, and the later camera block replaces
    // the earlier allow, leaving two answers.
    store.remember(Elves, PageFeature::Camera | PageFeature::Microphone, true);
    store.remember(Elves, PageFeature::Camera, false);
    PermissionAnswer answer = PermissionAnswer::Ask;
    store.answer(Elves, PageFeature::Camera, &answer);
    QCOMPARE(answer, PermissionAnswer::Block);
    store.answer(Elves, PageFeature::Microphone, &answer);
    QCOMPARE(answer, PermissionAnswer::Allow);
    QCOMPARE(store.remembered().size(), 2);

    // forget drops only the camera answer and leaves the microphone one.
    store.forget(Elves, PageFeature::Camera);
    QCOMPARE(store.remembered().size(), 1);

    // An answer of yesterday stays when clearing the last hour.
    QList<SitePermission> kept = store.remembered();
    kept.first().answeredAt = QDateTime::currentDateTime().addDays(-1);
    // The kept answer is backdated and written straight into the settings under the store's key,
    // and the store reads it back from there.
    settings.save(SettingsAppName, "Permissions", "Answers", EncodePermissions(kept));
    store.remember("https://reindeer.example", PageFeature::Location, true);
    // Cookies are not site settings, so the store keeps both answers.
    store.clear(BrowsingData::Cookies, {});
    QCOMPARE(store.remembered().size(), 2);
    // Clearing the last hour takes the new answer and keeps the backdated one.
    store.clear(BrowsingData::SiteSettings, ClearingStart(ClearingRange::LastHour, QDateTime::currentDateTime()));
    QCOMPARE(store.remembered(), kept);
    // An invalid start, which ClearingStart gives for Everything, clears every answer.
    store.clear(BrowsingData::SiteSettings, {});
    QVERIFY(store.remembered().isEmpty());
}

void TestBrowsingData::featuresAsked_data()
{
    QTest::addColumn<PageFeatures>("features");
    QTest::addColumn<QString>("text");
    QTest::newRow("camera") << PageFeatures(PageFeature::Camera) << "use your camera";
    QTest::newRow("camera and microphone")
        << (PageFeature::Camera | PageFeature::Microphone) << "use your camera and microphone";
    QTest::newRow("screen") << PageFeatures(PageFeature::Screen) << "see your screen";
    QTest::newRow("location") << PageFeatures(PageFeature::Location) << "know your location";
    QTest::newRow("notifications") << PageFeatures(PageFeature::Notifications) << "show notifications";
}

void TestBrowsingData::featuresAsked()
{
    QFETCH(PageFeatures, features);
    QFETCH(QString, text);
    QCOMPARE(PageFeaturesText(features), text);
}

void TestBrowsingData::clearingStarts_data()
{
    QTest::addColumn<ClearingRange>("range");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::newRow("last hour") << ClearingRange::LastHour << Noon << Noon.addSecs(-3600);
    // One hour before twenty past midnight is twenty past eleven the day before.
    QTest::newRow("last hour, past midnight")
        << ClearingRange::LastHour << QDateTime(QDate(2026, 12, 14), QTime(0, 20))
        << QDateTime(QDate(2026, 12, 13), QTime(23, 20));
    // Today starts at midnight of the current day; Everything gives a null QDateTime.
    QTest::newRow("today") << ClearingRange::Today << Noon << QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    QTest::newRow("everything") << ClearingRange::Everything << Noon << QDateTime();
}

void TestBrowsingData::clearingStarts()
{
    QFETCH(ClearingRange, range);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    QCOMPARE(ClearingStart(range, now), start);
}

// Each store hears only of the kinds it holds, and one that holds none of them not at all.
void TestBrowsingData::eachStoreClearsWhatItHolds()
{
    FakePlatform fakes;
    PictureBox bar(QStringLiteral("PicStatusBar"), QRect(0, 0, 100, 20), nullptr);
    StatusBar statusBar(bar, [] { return qint16(1); });
    QWidget window;
    PermissionStore permissions(fakes.settings);
    BrowsingDataClearing clearing(permissions, statusBar, window);
    // engine holds visits, cookies and cache, zoom only site settings; each records the kinds and
    // start it is asked to clear.
    RecordingData engine(BrowsingData::Visits | BrowsingData::Cookies | BrowsingData::Cache);
    RecordingData zoom(BrowsingData::SiteSettings);
    clearing.add(engine);
    clearing.add(zoom);

    // Each store gets only its share of the kinds, with the same start.
    clearing.clear(BrowsingData::Cookies | BrowsingData::SiteSettings, Noon);
    QCOMPARE(engine.cleared, (QList<QPair<BrowsingDataKinds, QDateTime>>{{BrowsingData::Cookies, Noon}}));
    QCOMPARE(zoom.cleared, (QList<QPair<BrowsingDataKinds, QDateTime>>{{BrowsingData::SiteSettings, Noon}}));
    // zoom holds no cache, so it is not called at all and keeps one entry.
    clearing.clear(BrowsingData::Cache, {});
    QCOMPARE(engine.cleared.size(), 2);
    QCOMPARE(zoom.cleared.size(), 1);
}

void TestBrowsingData::savedNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("a title") << "Letter to the North Pole" << "Letter to the North Pole.pdf";
    // A slash would make a folder, so it becomes a dash; a blank title falls back to page.
    QTest::newRow("slashes are no folders") << "Gifts / 2026" << "Gifts - 2026.pdf";
    QTest::newRow("no title") << "  " << "page.pdf";
    // A title that already ends in the suffix, in any case, does not get it twice; a leading dot
    // is dropped so the file is not hidden.
    QTest::newRow("a file's name") << "Sleigh guide.PDF" << "Sleigh guide.pdf";
    QTest::newRow("hidden by a dot") << ".snow" << "snow.pdf";
    // Titles are cut to 120 characters before the suffix is added.
    QTest::newRow("a long title") << QString(300, QLatin1Char('x')) << QString(120, QLatin1Char('x')) + ".pdf";
    // Three bytes each: 83 of them and the suffix fit in the 255 bytes a name may take.
    QTest::newRow("a long title in bytes") << QString(120, QChar(0x96EA)) << QString(83, QChar(0x96EA)) + ".pdf";
}

void TestBrowsingData::savedNames()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    // 255 is the byte limit for the whole name: 83 three-byte characters are 249 bytes, plus 4 for
    // .pdf makes 253, and 84 would make 256.
    QCOMPARE(SavedPageName(title, QStringLiteral(".pdf"), 255), name);
}

QTEST_MAIN(TestBrowsingData)

#include "tst_browsingdata.moc"
