// libFuzzer target: the sites file reader on any bytes at all. Besides crashes and what the
// sanitizers catch, it stops on a reader that takes more memory than the bytes could call for,
// reads a card without a design, or reads cards it cannot write back the same way.
#include "cards/sitesfile.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Every card and every text the reader keeps came out of the bytes: a few list entries and
// two UTF-16 texts per record of at least 14 bytes stay well within this.
constexpr std::size_t AllowedPerByte = 16;
constexpr std::size_t AllowedBase = 4096;

bool g_counting = false;
std::size_t g_allocated = 0;

void onMalloc(const volatile void *, std::size_t size)
{
    if (g_counting)
        g_allocated += size;
}

void onFree(const volatile void *)
{
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "sites file reader: %s\n", what);
    std::abort();
}

bool asciiAddresses(const QList<SiteCard> &cards)
{
    return std::all_of(cards.cbegin(), cards.cend(), [](const SiteCard &card) {
        return std::all_of(card.Url.cbegin(), card.Url.cend(), [](QChar c) { return c.unicode() < 0x80; });
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    g_allocated = 0;
    g_counting = true;
    const SitesFileContents contents = DecodeSitesFile(bytes);
    g_counting = false;
    if (g_allocated > AllowedPerByte * size + AllowedBase) {
        std::fprintf(stderr, "%zu bytes taken for %zu bytes of file\n", g_allocated, size);
        fail("more memory than the file calls for");
    }

    for (const SiteCard &card : contents.cards) {
        if (card.PictureIndex < 1 || card.PictureIndex > CardDesigns)
            fail("a card without a design");
    }

    // Written again, the cards read back whole and as many, and a second writing gives the
    // same bytes as the first.
    const QByteArray written = EncodeSitesFile(contents.cards);
    const SitesFileContents again = DecodeSitesFile(written);
    if (!again.whole || again.cards.size() != contents.cards.size())
        fail("written cards do not read back");
    if (EncodeSitesFile(again.cards) != written)
        fail("writing read cards again changes the bytes");
    // A file read whole is written back byte for byte, unless an address had to be encoded.
    if (contents.whole && asciiAddresses(contents.cards) && written != bytes)
        fail("a whole file is not written back as it was");
    return 0;
}
