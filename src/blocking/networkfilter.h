#pragma once

#include "blocking/requesttype.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FilterRequest;

// One entry of a filter's "domain=" option, as a piece of the text store.
struct DomainEntry
{
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    bool excluded = false;
};

// Where a filter is found in the index: under a host it must be at, a token its address must
// hold, or among the few that have neither.
enum class FilterKey : std::uint8_t { Host, Token, None };

// One network filter of the lists, parsed. Its texts live in a text store shared by all
// filters, so that filters copy as plain values and the store is written and read in one piece.
struct NetworkFilter
{
    enum Flag : std::uint16_t {
        Exception = 1 << 0,
        Important = 1 << 1,
        MatchCase = 1 << 2,
        AnchorStart = 1 << 3,
        AnchorHost = 1 << 4,
        AnchorEnd = 1 << 5,
        ThirdParty = 1 << 6,
        FirstParty = 1 << 7,
        Regex = 1 << 8,
    };

    std::uint64_t key = 0;
    // The line of the list as it was read (in lower case unless the case matters), and the
    // pattern within it; a host filter's pattern is the host.
    std::uint32_t text = 0;
    std::uint32_t pattern = 0;
    std::uint16_t textLength = 0;
    std::uint16_t patternLength = 0;
    std::uint32_t domains = 0;
    std::uint16_t domainCount = 0;
    std::uint16_t flags = 0;
    RequestTypes types = 0;
    FilterKey keyKind = FilterKey::None;

    bool has(Flag flag) const { return flags & flag; }
};

// Reads one network filter line into the text store and the domain entries; on failure the
// reason it is left out ("redirect" for an option the program does not know, say) and nothing
// is stored.
struct ParsedNetworkFilter
{
    bool parsed = false;
    NetworkFilter filter;
    std::string skipReason;
};
ParsedNetworkFilter ParseNetworkFilter(std::string_view line, std::string &texts, std::vector<DomainEntry> &domains);

// Whether the filter's options allow it for the request: its type and its party. The page's
// domain and the pattern are for the matcher to check.
bool TypeAndPartyAllow(const NetworkFilter &filter, const FilterRequest &request);
// Whether the filter's "domain=" option allows it on a page of this host.
bool DomainsAllow(const NetworkFilter &filter, std::string_view pageHost, std::string_view texts,
                  const std::vector<DomainEntry> &domains);

// Whether a host is a domain or lies under it.
bool HostUnder(std::string_view host, std::string_view domain);

// Regular expressions longer than this are left out: the lists' own are under 2,000 characters.
inline constexpr std::size_t RegexLengthMax = 4096;
