#include "blocking/patternmatch.h"

#include <algorithm>

namespace {

constexpr std::size_t None = std::string_view::npos;

// A piece of a pattern between two "*" at one place of the address. Only the last piece's
// last "^" may meet the end of the address.
bool pieceAt(std::string_view piece, std::string_view address, std::size_t at, bool lastPiece)
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char p = piece[i];
        if (at + i >= address.size())
            return p == '^' && lastPiece && i + 1 == piece.size();
        const char c = address[at + i];
        if (p == '^' ? !IsSeparator(c) : p != c)
            return false;
    }
    return true;
}

std::size_t findPiece(std::string_view piece, std::string_view address, std::size_t from, bool lastPiece)
{
    if (piece.empty())
        return from;
    // The plain run before any "^" is searched for whole, which the library does fastest.
    const std::string_view plain = piece.substr(0, piece.find('^'));
    for (std::size_t at = from; at <= address.size(); ++at) {
        if (!plain.empty()) {
            at = address.find(plain, at);
            if (at == None)
                return None;
            if (plain.size() == piece.size())
                return at;
        }
        if (pieceAt(piece, address, at, lastPiece))
            return at;
    }
    return None;
}

// The pieces after the first, each as far left as it goes: no later piece can do better from
// further right. A piece anchored to the end can only be at the end.
bool restMatches(std::string_view rest, std::string_view address, std::size_t from, bool anchoredEnd)
{
    for (;;) {
        const std::size_t star = rest.find('*');
        const bool last = star == None;
        const std::string_view piece = rest.substr(0, star);
        if (last && anchoredEnd) {
            return piece.size() <= address.size() && address.size() - piece.size() >= from
                && pieceAt(piece, address, address.size() - piece.size(), true);
        }
        const std::size_t at = findPiece(piece, address, from, last);
        if (at == None)
            return false;
        if (last)
            return true;
        from = std::min(at + piece.size(), address.size());
        rest = rest.substr(star + 1);
    }
}

} // namespace

bool IsSeparator(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0x80)
        return false;
    return c != '_' && c != '-' && c != '.' && c != '%';
}

bool MatchPattern(std::string_view pattern, std::string_view address, std::size_t hostBegin, std::size_t hostEnd,
                  PatternAnchors anchors)
{
    const std::size_t star = pattern.find('*');
    const bool single = star == None;
    const std::string_view first = pattern.substr(0, star);
    const auto restFrom = [&](std::size_t at) {
        if (single)
            return !anchors.end || at + first.size() == address.size();
        return restMatches(pattern.substr(star + 1), address, std::min(at + first.size(), address.size()),
                           anchors.end);
    };
    if (anchors.host) {
        for (std::size_t at = hostBegin; at < hostEnd; ++at) {
            if ((at == hostBegin || address[at - 1] == '.') && pieceAt(first, address, at, single) && restFrom(at))
                return true;
        }
        return false;
    }
    if (anchors.start)
        return pieceAt(first, address, 0, single) && restFrom(0);
    if (single && anchors.end) {
        return first.size() <= address.size()
            && pieceAt(first, address, address.size() - first.size(), true);
    }
    const std::size_t at = findPiece(first, address, 0, single);
    return at != None && restFrom(at);
}
