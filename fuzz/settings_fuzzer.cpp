// libFuzzer target: what the program makes of the values of its settings file, any text at all.
// The first line is one value, the rest another, so that the two-part readers (the search
// address with what was typed) meet both. Besides crashes and what the sanitizers catch, it stops
// on permission answers that do not encode and decode to themselves and on a number that is none.
#include "browser/permissionstore.h"
#include "browser/searchaddress.h"
#include "music/mcistrings.h"
#include "platform/addresstext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "settings values: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString first = lineEnd < 0 ? text : text.left(lineEnd);
    const QString rest = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);

    // Permissions/Answers: what is read is written back and read again the same.
    const QList<SitePermission> answers = DecodePermissions(text);
    for (const SitePermission &answer : answers) {
        if (answer.origin.isEmpty() || !answer.answeredAt.isValid())
            fail("an answer without its origin or time");
    }
    if (DecodePermissions(EncodePermissions(answers)) != answers)
        fail("permission answers do not encode and decode to themselves");

    // Music/Playing and the numbers of the other settings read as numbers.
    if (std::isnan(NumericValue(text)) || std::isnan(NumericValue(first)))
        fail("a setting read as a number that is none");

    // Browsing/SearchAddress with words typed, and Site/MakerSiteAddress as an address.
    AddressOrSearch(rest, first);
    AddressOrSearch(first, rest);
    AddressFromText(text);
    return 0;
}
