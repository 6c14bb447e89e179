/*
 * Checks the sites file reader and writer against hand-built bytes, a stored one-card file and a
 * folder of past bad inputs. The Bytes helper appends each field little-endian in the order a
 * record takes: design, address length and bytes, title length and bytes, left, top. Decoding
 * returns the cards read before the first fault, and a whole flag that is false for every fault
 * the rows build, trailing bytes included. Titles pass through the Windows-1252 conversions and
 * addresses through AddressToAscii, so each is checked on its own and again through a file round
 * trip.
 */
#include "cards/sitesfile.h"
#include "cards/windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Raw bytes of a sites file, put together field by field.
class Bytes
{
public:
    // Defaults to the expected header, so a row can pass another header to test that it is
    // refused.
    Bytes &header(QByteArrayView text = SitesFileHeader)
    {
        m_data += text;
        return *this;
    }
    // Written little-endian; a negative value goes in as its two's-complement bytes, which the
    // negative count and negative length rows rely on.
    Bytes &i16(qint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, 2);
        return *this;
    }
    Bytes &i32(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, 4);
        return *this;
    }
    Bytes &raw(QByteArrayView bytes)
    {
        m_data += bytes;
        return *this;
    }
    Bytes &record(qint16 design, QByteArrayView url, QByteArrayView title, qint16 left, qint16 top)
    {
        // Lengths are byte counts of the views, so the empty-text row writes two zero lengths and
        // a 14-byte record.
        return i16(design).i32(qint32(url.size())).raw(url).i32(qint32(title.size())).raw(title).i16(left).i16(top);
    }
    // Drops bytes from the end, to make a file that stops inside a record.
    Bytes &cut(qsizetype count)
    {
        m_data.chop(count);
        return *this;
    }
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};

// Returns an empty array when the file cannot be opened, so a missing golden file fails at its
// size check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const SiteCard North{1, "http://north.test/", "North Pole", 10, 20};
const SiteCard Elves{5, "http://elves.test/", "Workshop", -3, 400};

} // namespace

class TestSitesFile : public QObject
{
    Q_OBJECT
private slots:
    void golden();
    void decode_data();
    void decode();
    void windows1252_data();
    void windows1252();
    void everyByteComesBack();
    void addresses_data();
    void addresses();
    void writeAndRead();
    void regressions_data();
    void regressions();
};

void TestSitesFile::golden()
{
    // Design 3, address A, title abc, at 100, 80.
    const QByteArray golden = readAll(QFINDTESTDATA("data/sites/one-card.evg"));
    // 18 bytes are the card: design 2, address length 4 plus 1, title length 4 plus 3, left and
    // top 2 each; the other 44 cover the header and the two-byte count, the same 44 the
    // regressions bound uses.
    QCOMPARE(golden.size(), 44 + 18);
    const SiteCard card{3, "A", "abc", 100, 80};
    // Encoding must match the stored file byte for byte, not merely decode back to the same card.
    QCOMPARE(EncodeSitesFile({card}), golden);
    const SitesFileContents contents = DecodeSitesFile(golden);
    QCOMPARE(contents.cards, QList<SiteCard>{card});
    QVERIFY(contents.whole);
    // With no cards the file is the header and a zero count, nothing more.
    QCOMPARE(EncodeSitesFile({}), Bytes().header().i16(0));
}

void TestSitesFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<SiteCard>>("cards");
    QTest::addColumn<bool>("whole");

    const QByteArray north = Bytes().record(1, "http://north.test/", "North Pole", 10, 20);
    const QByteArray elves = Bytes().record(5, "http://elves.test/", "Workshop", -3, 400);
    const QList<SiteCard> both{North, Elves};

    QTest::newRow("two cards") << QByteArray(Bytes().header().i16(2).raw(north).raw(elves)) << both << true;
    QTest::newRow("no cards") << QByteArray(Bytes().header().i16(0)) << QList<SiteCard>() << true;
    QTest::newRow("empty texts") << QByteArray(Bytes().header().i16(1).record(7, "", "", 0, 0))
                                 << QList<SiteCard>{{7, "", "", 0, 0}} << true;
    // An empty file gives no cards and is not whole.
    QTest::newRow("empty file") << QByteArray() << QList<SiteCard>() << false;
    // A header that differs from the expected one is refused before any card is read, even with a
    // valid card after it.
    QTest::newRow("version 1.1")
        << QByteArray(Bytes().header("Quillfern Software Evergleam Browser 1.1\r\n").i16(1).raw(north))
        << QList<SiteCard>() << false;
    // The header must end in a carriage return and line feed; chopping those two and adding only a
    // line feed is refused.
    QTest::newRow("header ending in a line feed alone")
        << QByteArray(Bytes().header(SitesFileHeader.chopped(2)).raw("\n").i16(1).raw(north)) << QList<SiteCard>()
        << false;
    // One byte where the two-byte count should be.
    QTest::newRow("cut inside the count") << QByteArray(Bytes().header().raw("\x01")) << QList<SiteCard>() << false;
    // A negative count reads no cards although two good records follow.
    QTest::newRow("negative count") << QByteArray(Bytes().header().i16(-2).raw(north).raw(elves)) << QList<SiteCard>()
                                    << false;
    // Decoding stops at the first bad record and keeps the cards before it; design 11 is refused.
    QTest::newRow("damaged design after two good cards")
        << QByteArray(Bytes().header().i16(3).raw(north).raw(elves).record(11, "http://x.test/", "X", 1, 1)) << both
        << false;
    // Designs start at 1, as the regressions check also requires.
    QTest::newRow("design 0") << QByteArray(Bytes().header().i16(1).record(0, "http://x.test/", "X", 1, 1))
                              << QList<SiteCard>() << false;
    QTest::newRow("cut short in the third card")
        << QByteArray(Bytes().header().i16(3).raw(north).raw(elves).raw(north).cut(1)) << both << false;
    // 32767 is the largest count; reading stops when the bytes run out and keeps both cards.
    QTest::newRow("count beyond the records") << QByteArray(Bytes().header().i16(32767).raw(north).raw(elves))
                                              << both << false;
    // The second record claims the largest 32-bit address length with only seven bytes after it;
    // the first card is still returned.
    QTest::newRow("address length beyond the bytes left")
        << QByteArray(Bytes().header().i16(2).raw(north).i16(2).i32(0x7fffffff).raw("http://"))
        << QList<SiteCard>{North} << false;
    QTest::newRow("negative title length")
        << QByteArray(Bytes().header().i16(1).i16(2).i32(1).raw("A").i32(-1).raw("abc").i16(0).i16(0))
        << QList<SiteCard>() << false;
    // After abc only the two 2-byte positions remain, 7 bytes, so a claimed title length of 8 is
    // one too many.
    QTest::newRow("title length one beyond the bytes left")
        << QByteArray(Bytes().header().i16(1).i16(2).i32(1).raw("A").i32(8).raw("abc").i16(0).i16(0))
        << QList<SiteCard>() << false;
    // Trailing bytes keep the card but clear whole.
    QTest::newRow("bytes after the last card") << QByteArray(Bytes().header().i16(1).raw(north).raw("more"))
                                               << QList<SiteCard>{North} << false;
}

void TestSitesFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<SiteCard>, cards);
    QFETCH(bool, whole);
    const SitesFileContents contents = DecodeSitesFile(bytes);
    QCOMPARE(contents.cards, cards);
    QCOMPARE(contents.whole, whole);
}

void TestSitesFile::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("ASCII") << "Frosty's page" << QByteArray("Frosty's page") << "Frosty's page";
    QTest::newRow("Latin-1 letters") << u"Café Noël ÿ"_qs << QByteArray("Caf\xe9 No\xebl \xff") << u"Café Noël ÿ"_qs;
    QTest::newRow("the code page's own signs") << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"_qs
                                               << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e"
                                                             "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f")
                                               << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"_qs;
    // Each character the code page lacks becomes one question mark.
    QTest::newRow("missing from the code page") << u"Ω 雪 ☃"_qs << QByteArray("? ? ?") << "? ? ?";
    // A character beyond 16 bits becomes one question mark, not one per surrogate half.
    QTest::newRow("beyond 16 bits, one character") << u"a🎄b"_qs << QByteArray("a?b") << "a?b";
    // A high surrogate with no low half becomes a question mark and does not swallow the x after
    // it.
    QTest::newRow("lone surrogate") << QString(QChar(0xd83c)) + "x" << QByteArray("?x") << "?x";
    // Byte 0x80 decodes to the euro sign, so U+0080 has no byte of its own and becomes a question
    // mark.
    QTest::newRow("control character not in the code page") << QString(QChar(0x80)) << QByteArray("?") << "?";
}

void TestSitesFile::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    QCOMPARE(ToWindows1252(text), bytes);
    QCOMPARE(FromWindows1252(bytes), readBack);
    // A title goes through the file the same way.
    const SiteCard card{2, "http://a.test/", text, 0, 0};
    // value(0) gives a default card when decoding yields none, so the compare fails instead of
    // reading out of range.
    QCOMPARE(DecodeSitesFile(EncodeSitesFile({card})).cards.value(0).Title, readBack);
}

void TestSitesFile::everyByteComesBack()
{
    // Bytes the code page leaves unassigned come back too: a title read from a file is written
    // again unchanged.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    QCOMPARE(ToWindows1252(FromWindows1252(all)), all);
}

void TestSitesFile::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("stored");
    // ASCII addresses keep their case, spaces and query untouched.
    QTest::newRow("ASCII, kept as it is") << "HTTP://North.test/a b?q=1#top" << QByteArray("HTTP://North.test/a b?q=1#top");
    // A non-ASCII host goes to its punycode form, and non-ASCII path and query characters to
    // percent-encoded UTF-8.
    QTest::newRow("international host and path") << u"http://bücher.example/straße?ü=1"_qs
                                                  << QByteArray("http://xn--bcher-kva.example/stra%C3%9Fe?%C3%BC=1");
    // Text that does not parse as an address still has its non-ASCII percent-encoded and the rest
    // kept.
    QTest::newRow("not an address") << u"http://[ü"_qs << QByteArray("http://[%C3%BC");
}

void TestSitesFile::addresses()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, stored);
    QCOMPARE(AddressToAscii(url), stored);
    const QByteArray file = EncodeSitesFile({{1, url, "t", 0, 0}});
    QVERIFY(file.contains(stored));
    // Read back as Latin-1, the address returns in its stored ASCII form, not as it was given.
    QCOMPARE(DecodeSitesFile(file).cards.value(0).Url, QString::fromLatin1(stored));
}

void TestSitesFile::writeAndRead()
{
    QTemporaryDir dir;
    // The folder is made when it is missing.
    const QString path = dir.filePath("data/evergleam/sites.evg");
    QVERIFY(WriteSitesFile(path, {North, Elves}));
    // The written file equals what EncodeSitesFile produces for the same cards.
    QCOMPARE(readAll(path), EncodeSitesFile({North, Elves}));
    const SitesFileContents contents = ReadSitesFile(path);
    QCOMPARE(contents.cards, (QList<SiteCard>{North, Elves}));
    QVERIFY(contents.whole);
    // Nothing but the file is left in the folder.
    QCOMPARE(QDir(dir.filePath("data/evergleam")).entryList(QDir::Files), QStringList{"sites.evg"});

    // A missing file reads as no cards.
    QCOMPARE(ReadSitesFile(dir.filePath("missing.evg")).cards, QList<SiteCard>());
    // A folder where the file should be can be neither read nor replaced.
    QVERIFY(QDir(dir.path()).mkpath("folder.evg"));
    QCOMPARE(ReadSitesFile(dir.filePath("folder.evg")).cards, QList<SiteCard>());
    // Writing fails rather than removing the folder, and the folder is still there afterwards.
    QVERIFY(!WriteSitesFile(dir.filePath("folder.evg"), {North}));
    QVERIFY(QFileInfo(dir.filePath("folder.evg")).isDir());
}

// Inputs that made the reader crash or take more memory than the file holds, or that would
// have: each stays here once found.
void TestSitesFile::regressions_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QFINDTESTDATA("data/sites/regressions"));
    const QStringList names = dir.entryList(QDir::Files);
    // Fails in the data function if the folder is missing or empty, so the test cannot pass with
    // no rows.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestSitesFile::regressions()
{
    QFETCH(QString, path);
    const QByteArray bytes = readAll(path);
    const SitesFileContents contents = DecodeSitesFile(bytes);
    // Each record needs at least 14 bytes (design 2, two lengths 4 each, left and top 2 each), so
    // no more cards than that may come back; qMax keeps files under 44 bytes at zero.
    QVERIFY(contents.cards.size() <= qMax(0, (bytes.size() - 44) / 14));
    for (const SiteCard &card : contents.cards)
        QVERIFY(card.PictureIndex >= 1 && card.PictureIndex <= CardDesigns);
    // What was read is written again whole, and reads back the same.
    const SitesFileContents again = DecodeSitesFile(EncodeSitesFile(contents.cards));
    QVERIFY(again.whole);
    QCOMPARE(again.cards.size(), contents.cards.size());
}

QTEST_GUILESS_MAIN(TestSitesFile)
#include "tst_sitesfile.moc"
