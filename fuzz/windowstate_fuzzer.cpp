// libFuzzer target: the window state decoder on any bytes at all. Besides crashes and what the
// sanitizers catch, it stops on a state the program could not bring back as it is (numbers out
// of order, a current window that is none, more windows than a start restores) and on a state
// that does not encode and decode to itself.
#include "history/windowstate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "window state decoder: %s\n", what);
    std::abort();
}

void checkConsistent(const WindowState &state)
{
    if (state.windows.size() > MaxRestoredWindows)
        fail("more windows than a start brings back");
    for (qsizetype i = 0; i < state.windows.size(); ++i) {
        const SavedWindow &window = state.windows.at(i);
        if (window.number != i + 1 || window.lastBulb < 0)
            fail("a window out of order");
        for (const SavedBulb &bulb : window.bulbs) {
            if (bulb.position < 1 || bulb.color < 1 || bulb.color > 5 || bulb.side < 0 || bulb.side > 3)
                fail("a bulb out of range");
        }
    }
    if (state.windows.isEmpty() ? state.current != 0 : state.current < 1 || state.current > state.windows.size())
        fail("a current window that is none");
    if (state.earlyEnds < 0)
        fail("a negative count of early ends");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype dropped = -1;
    const std::optional<WindowState> state = DecodeWindowState(bytes, &dropped);
    if (!state)
        return 0;
    if (dropped < 0)
        fail("nothing said about the windows dropped");
    checkConsistent(*state);

    const QByteArray written = EncodeWindowState(*state);
    qsizetype droppedAgain = -1;
    const std::optional<WindowState> again = DecodeWindowState(written, &droppedAgain);
    if (!again || *again != *state || droppedAgain != 0)
        fail("a decoded state does not encode and decode to itself");
    if (EncodeWindowState(*again) != written)
        fail("encoding a decoded state again changes the bytes");
    return 0;
}
