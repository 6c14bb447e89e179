/*
 * Turns a WindowState into compact JSON and back. EncodeWindowState writes a root object holding
 * the format version, the three run flags, earlyEnds, the current window and an array of windows,
 * each with its bulbs as an array of objects. DecodeWindowState accepts only that same shape. The
 * helpers wholeNumber and text check each field's type and range, and decodeWindow and decodeBulb
 * reject a window or bulb with any bad field. One bad window or bulb fails the whole decode rather
 * than being skipped.
 */
#include "history/windowstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The decoder accepts this version and no other, and the encoder always writes it.
constexpr int FormatVersion = 1;
constexpr int MinColor = 1;
constexpr int MaxColor = 5;
constexpr int MaxSide = 3;

const QLatin1String VersionKey("version");
const QLatin1String CleanKey("clean");
const QLatin1String RestoredKey("restored");
const QLatin1String SettledKey("settled");
const QLatin1String EarlyEndsKey("earlyEnds");
const QLatin1String CurrentKey("current");
const QLatin1String WindowsKey("windows");
const QLatin1String NumberKey("number");
const QLatin1String AddressKey("address");
const QLatin1String LastBulbKey("lastBulb");
const QLatin1String BulbsKey("bulbs");
const QLatin1String PositionKey("position");
const QLatin1String UrlKey("url");
const QLatin1String TitleKey("title");
const QLatin1String ColorKey("color");
const QLatin1String SideKey("side");

// A whole number of the object in [low, high], or nothing.
std::optional<int> wholeNumber(const QJsonObject &object, QLatin1String key, int low,
                               int high = std::numeric_limits<qint16>::max())
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // Compared as a double first: a number beyond every integer type converts to none.
    const double number = value.toDouble();
    // The negated test also rejects NaN, and the trunc test rejects fractions: with low 1, both
    // 2.5 and 0 fail while 2.0 gives 2. Because high defaults to the qint16 maximum, callers may
    // narrow the result to qint16 without wrapping.
    if (!(number >= low && number <= high) || number != std::trunc(number))
        return std::nullopt;
    return int(number);
}

std::optional<QString> text(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<SavedBulb> decodeBulb(const QJsonValue &value)
{
    // A value that is not an object yields an empty object, so every lookup below fails; the
    // isObject test then rejects it as well.
    const QJsonObject object = value.toObject();
    const auto position = wholeNumber(object, PositionKey, 1);
    const auto url = text(object, UrlKey);
    const auto title = text(object, TitleKey);
    const auto color = wholeNumber(object, ColorKey, MinColor, MaxColor);
    const auto side = wholeNumber(object, SideKey, 0, MaxSide);
    if (!value.isObject() || !position || !url || !title || !color || !side)
        return std::nullopt;
    return SavedBulb{qint16(*position), *url, *title, qint16(*color), qint16(*side)};
}

// The window numbered number in the file, brought back as window keptNumber.
std::optional<SavedWindow> decodeWindow(const QJsonValue &value, int number, qint16 keptNumber)
{
    const QJsonObject object = value.toObject();
    const auto address = text(object, AddressKey);
    const auto lastBulb = wholeNumber(object, LastBulbKey, 0);
    // The number in the file must equal the window's 1-based place in the array, so windows that
    // are out of order, repeated or missing fail. That number is then replaced by keptNumber: in a
    // file of 1005 windows, the sixth must carry number 6 and comes back as window 1.
    if (!value.isObject() || wholeNumber(object, NumberKey, 1, std::numeric_limits<int>::max()) != number || !address
        || !lastBulb || !object.value(BulbsKey).isArray())
        return std::nullopt;
    SavedWindow window{keptNumber, *address, qint16(*lastBulb), {}};
    for (const QJsonValue &bulbValue : object.value(BulbsKey).toArray()) {
        const auto bulb = decodeBulb(bulbValue);
        // One bad bulb discards the whole window, and with it the whole state.
        if (!bulb)
            return std::nullopt;
        window.bulbs << *bulb;
    }
    return window;
}

} // namespace

QByteArray EncodeWindowState(const WindowState &state)
{
    QJsonArray windows;
    for (const SavedWindow &window : state.windows) {
        QJsonArray bulbs;
        for (const SavedBulb &bulb : window.bulbs) {
            bulbs.append(QJsonObject{{PositionKey, bulb.position},
                                     {UrlKey, bulb.url},
                                     {TitleKey, bulb.title},
                                     {ColorKey, bulb.color},
                                     {SideKey, bulb.side}});
        }
        windows.append(QJsonObject{{NumberKey, window.number},
                                   {AddressKey, window.address},
                                   {LastBulbKey, window.lastBulb},
                                   {BulbsKey, bulbs}});
    }
    const QJsonObject root{{VersionKey, FormatVersion}, {CleanKey, state.clean},      {RestoredKey, state.restored},
                           {SettledKey, state.settled}, {EarlyEndsKey, state.earlyEnds}, {CurrentKey, state.current},
                           {WindowsKey, windows}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<WindowState> DecodeWindowState(const QByteArray &data, qsizetype *droppedWindows)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Any parse error, or a document whose top level is an array, gives nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue clean = root.value(CleanKey);
    const QJsonValue restored = root.value(RestoredKey);
    const QJsonValue settled = root.value(SettledKey);
    const auto earlyEnds = wholeNumber(root, EarlyEndsKey, 0);
    const QJsonValue windows = root.value(WindowsKey);
    if (wholeNumber(root, VersionKey, FormatVersion, FormatVersion) != FormatVersion || !clean.isBool()
        || !restored.isBool() || !settled.isBool() || !earlyEnds || !windows.isArray())
        return std::nullopt;

    // current is filled in only after the windows, because its value depends on how many windows
    // the file holds and how many are dropped.
    WindowState state{clean.toBool(), restored.toBool(), settled.toBool(), *earlyEnds, 0, {}};
    const QJsonArray list = windows.toArray();
    // The newest windows are kept, numbered from 1 again.
    const qsizetype dropped = std::max<qsizetype>(0, list.size() - MaxRestoredWindows);
    for (qsizetype i = dropped; i < list.size(); ++i) {
        const auto window = decodeWindow(list.at(i), int(i + 1), qint16(i - dropped + 1));
        if (!window)
            return std::nullopt;
        state.windows << *window;
    }
    // The range is checked against the file's whole list, before dropping: an empty list requires
    // 0, otherwise the value must be 1 to the file's count. With 1005 windows and 5 dropped,
    // current 3 becomes max(1, -2) = 1, and current 1005 becomes 1000.
    const auto current = wholeNumber(root, CurrentKey, list.isEmpty() ? 0 : 1, int(list.size()));
    if (!current)
        return std::nullopt;
    // A current window among those dropped gives way to the oldest one kept.
    state.current = list.isEmpty() ? 0 : qint16(std::max<qsizetype>(1, *current - dropped));
    // droppedWindows is written only on success; a failed decode leaves it as it was.
    if (droppedWindows)
        *droppedWindows = dropped;
    return state;
}
