/*
 * Reads and writes the sites file. A Reader walks a byte view from a position and gives each field
 * as an optional, which is empty once the bytes run short, so every read checks its bounds.
 * readCard builds one card from these fields and rejects a design outside the known range.
 * DecodeSitesFile checks the header and count, then reads records until the count is reached or
 * one is damaged. EncodeSitesFile writes the same layout back, with addresses in ASCII and titles
 * in Windows-1252.
 */
#include "cards/sitesfile.h"

#include "cards/windows1252.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <optional>

static_assert(SitesFileHeader.size() == 42);

namespace {

// A record with two empty texts: design, two lengths, left and top.
constexpr qsizetype MinRecordSize = 2 + 4 + 4 + 2 + 2;

class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype left() const { return m_bytes.size() - m_pos; }

    std::optional<QByteArrayView> bytes(qsizetype count)
    {
        // A negative count, which a damaged length can give, fails here instead of slicing
        // backwards.
        if (count < 0 || count > left())
            return std::nullopt;
        const QByteArrayView view = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return view;
    }

    template<typename T>
    std::optional<T> number()
    {
        const auto view = bytes(sizeof(T));
        if (!view)
            return std::nullopt;
        return qFromLittleEndian<T>(view->data());
    }

    // A 32-bit length and that many bytes. The length is checked against the bytes left before
    // anything is made of it.
    std::optional<QString> text()
    {
        const auto length = number<qint32>();
        if (!length)
            return std::nullopt;
        const auto view = bytes(*length);
        if (!view)
            return std::nullopt;
        return FromWindows1252(*view);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

std::optional<SiteCard> readCard(Reader &in)
{
    SiteCard card;
    const auto design = in.number<qint16>();
    if (!design)
        return std::nullopt;
    card.PictureIndex = *design;
    auto url = in.text();
    if (!url)
        return std::nullopt;
    card.Url = std::move(*url);
    auto title = in.text();
    if (!title)
        return std::nullopt;
    card.Title = std::move(*title);
    const auto left = in.number<qint16>();
    // top is read only when left was, so the one check that follows covers both.
    const auto top = left ? in.number<qint16>() : std::nullopt;
    if (!top)
        return std::nullopt;
    card.Left = *left;
    card.Top = *top;
    // A card needs a design to show.
    if (card.PictureIndex < 1 || card.PictureIndex > CardDesigns)
        return std::nullopt;
    return card;
}

template<typename T>
void appendNumber(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void appendText(QByteArray &out, const QByteArray &text)
{
    appendNumber<qint32>(out, qint32(text.size()));
    out.append(text);
}

} // namespace

SitesFileContents DecodeSitesFile(QByteArrayView bytes)
{
    SitesFileContents contents;
    Reader in(bytes);
    // An empty optional, from a file shorter than the header, compares unequal, so such a file
    // gives no cards and whole stays false.
    if (in.bytes(SitesFileHeader.size()) != SitesFileHeader)
        return contents;
    const auto count = in.number<qint16>();
    if (!count || *count < 0)
        return contents;
    // A damaged count reserves no more records than the bytes left could hold.
    contents.cards.reserve(std::min<qsizetype>(*count, in.left() / MinRecordSize));
    for (qint16 i = 0; i < *count; ++i) {
        auto card = readCard(in);
        // The cards before a damaged record are kept, and whole stays false.
        if (!card)
            return contents;
        contents.cards.append(std::move(*card));
    }
    // Bytes after the last counted record also leave whole false, and SiteCards then sets the old
    // file aside before its first save.
    contents.whole = in.left() == 0;
    return contents;
}

QByteArray EncodeSitesFile(const QList<SiteCard> &cards)
{
    Q_ASSERT(cards.size() <= MaxCardCount);
    QByteArray out = SitesFileHeader.toByteArray();
    appendNumber<qint16>(out, qint16(cards.size()));
    for (const SiteCard &card : cards) {
        appendNumber<qint16>(out, card.PictureIndex);
        appendText(out, AddressToAscii(card.Url));
        appendText(out, ToWindows1252(card.Title));
        appendNumber<qint16>(out, card.Left);
        appendNumber<qint16>(out, card.Top);
    }
    return out;
}

QByteArray AddressToAscii(const QString &url)
{
    if (std::all_of(url.cbegin(), url.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return url.toLatin1();
    const QUrl parsed(url);
    if (parsed.isValid())
        return parsed.toEncoded();
    // Not an address QUrl understands: only the characters beyond ASCII are encoded.
    static const QByteArray ascii = [] {
        QByteArray all(0x80, Qt::Uninitialized);
        for (int c = 0; c < 0x80; ++c)
            all[c] = char(c);
        return all;
    }();
    return QUrl::toPercentEncoding(url, ascii);
}

SitesFileContents ReadSitesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeSitesFile(file.readAll());
}

UserFileWrite WriteSitesFile(const QString &path, const QList<SiteCard> &cards)
{
    return WriteUserFile(path, EncodeSitesFile(cards));
}

QString SitesFileCopyPath(const QString &path)
{
    // The copy lies beside the file, under the same name with .bak added.
    return path + QStringLiteral(".bak");
}
