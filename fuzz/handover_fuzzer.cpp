// libFuzzer target: the hand-over message another start of the program sends, on any bytes at
// all. Besides crashes and what the sanitizers catch, it stops on an address taken that the
// program would not open from outside, and on addresses that do not encode and decode to
// themselves.
#include "shell/singleinstance.h"

#include "platform/addresstext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "hand-over decoder: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<QUrl>> addresses = DecodeHandOver(message);
    if (!addresses)
        return 0;
    for (const QUrl &address : *addresses) {
        if (!IsOpenableAddress(address))
            fail("an address taken that is not opened from outside");
    }
    const std::optional<QList<QUrl>> again = DecodeHandOver(EncodeHandOver(*addresses));
    if (!again || *again != *addresses)
        fail("addresses handed over do not arrive as they were sent");
    return 0;
}
