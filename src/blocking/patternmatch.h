#pragma once

#include <cstddef>
#include <string_view>

// Where a pattern of the filter lists must meet the address it is matched against.
struct PatternAnchors
{
    // "|pattern": at the address's start; "||pattern": at the start of its host or of one of
    // its host's labels; "pattern|": at its end.
    bool start = false;
    bool host = false;
    bool end = false;
};

// The characters "^" stands for: anything but a letter, a digit and "_-.%"; the end of the
// address too, when "^" ends the pattern.
bool IsSeparator(char c);

// Whether a pattern (with "*" for any run of characters and "^" for a separator) occurs in
// address under its anchors. The host is address[hostBegin, hostEnd).
bool MatchPattern(std::string_view pattern, std::string_view address, std::size_t hostBegin, std::size_t hostEnd,
                  PatternAnchors anchors);
