/*
 * Turns one filter-list line into a NetworkFilter whose texts are offsets into a shared text
 * store, and answers the option checks that need no pattern. ParseNetworkFilter splits off "@@"
 * and the "$" options, sets anchor and type bits, then appends the line to the store and its
 * "domain=" entries to the domain vector. A filter refused before that point appends nothing.
 * HostUnder, TypeAndPartyAllow and DomainsAllow read those offsets back when a request is checked.
 */
#include "blocking/networkfilter.h"

#include "blocking/filterrequest.h"

#include <limits>

namespace {

// textLength is a uint16_t, so a longer line is refused before anything is stored.
constexpr std::size_t TextLengthMax = std::numeric_limits<std::uint16_t>::max();

bool isHostChar(char c)
{
    // Only lower case letters count, and the stored pattern keeps its capitals under "match-case",
    // so such a pattern with capitals never becomes a host filter.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// A pattern "||host^": the whole of a host and nothing else, which most filters are.
bool isHostPattern(std::string_view pattern)
{
    if (pattern.size() < 2 || pattern.back() != '^')
        return false;
    for (const char c : pattern.substr(0, pattern.size() - 1)) {
        if (!isHostChar(c))
            return false;
    }
    return true;
}

struct Options
{
    RequestTypes included = 0;
    RequestTypes excluded = 0;
    std::uint16_t flags = 0;
    std::string_view domains;
    std::string_view unknown;
};

Options readOptions(std::string_view text)
{
    Options options;
    // Reading stops at the first option it cannot place, and the caller then refuses the whole
    // filter.
    while (!text.empty() && options.unknown.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view option = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const bool negated = option.starts_with('~');
        const std::string_view name = option.substr(negated ? 1 : 0);
        if (name == "third-party") {
            options.flags |= negated ? NetworkFilter::FirstParty : NetworkFilter::ThirdParty;
        } else if (name == "match-case" && !negated) {
            options.flags |= NetworkFilter::MatchCase;
        } else if (name == "important" && !negated) {
            options.flags |= NetworkFilter::Important;
        } else if (name.starts_with("domain=") && !negated) {
            options.domains = name.substr(7);
        } else if (const RequestTypes type = RequestTypeNamed(name)) {
            (negated ? options.excluded : options.included) |= type;
        } else {
            // The reported name stops at "=", so "redirect=noop.js" gives "redirect". An option
            // with nothing before "=" gets a fixed text instead, because an empty unknown would
            // neither end the loop nor refuse the filter.
            options.unknown = name.substr(0, name.find('='));
            if (options.unknown.empty())
                options.unknown = "empty option";
        }
    }
    return options;
}

} // namespace

// Every refusal returns before the line is appended, so texts and domains grow only for a parsed
// filter. A caller that then drops it must cut both back to filter.text and filter.domains.
ParsedNetworkFilter ParseNetworkFilter(std::string_view line, std::string &texts, std::vector<DomainEntry> &domains)
{
    ParsedNetworkFilter result;
    if (line.size() > TextLengthMax) {
        result.skipReason = "too long";
        return result;
    }
    NetworkFilter &filter = result.filter;
    std::string_view body = line;
    if (body.starts_with("@@")) {
        filter.flags |= NetworkFilter::Exception;
        body.remove_prefix(2);
    }
    // A regular expression ends with "/", unless options follow it.
    const bool bareRegex = body.size() > 2 && body.starts_with('/') && body.ends_with('/');
    // Without the bare-regex test, a "$" inside "/ads$/" would be read as the start of options;
    // otherwise options begin after the last "$".
    const std::size_t dollar = bareRegex ? std::string_view::npos : body.rfind('$');
    std::string_view pattern = body.substr(0, dollar);
    const Options options = readOptions(dollar == std::string_view::npos ? std::string_view() : body.substr(dollar + 1));
    if (!options.unknown.empty()) {
        result.skipReason = options.unknown;
        return result;
    }
    filter.flags |= options.flags;
    // With no type named, the filter takes PageRequestTypes less any excluded ones. So "$~script"
    // means every page type but scripts, and "$script,~script" leaves none and is refused below.
    filter.types = (options.included ? options.included : PageRequestTypes) & ~options.excluded;
    const RequestTypes exceptionOnly = TypeBit(RequestType::ElementHiding) | TypeBit(RequestType::GenericHiding);
    // Element-hiding types are kept only on "@@" filters; a blocking filter naming one is refused
    // with "elemhide".
    if ((filter.types & exceptionOnly) && !filter.has(NetworkFilter::Exception)) {
        result.skipReason = "elemhide";
        return result;
    }
    if (!filter.types) {
        result.skipReason = "no type";
        return result;
    }

    if (pattern.size() > 2 && pattern.starts_with('/') && pattern.ends_with('/')) {
        if (pattern.size() > RegexLengthMax) {
            result.skipReason = "regex too long";
            return result;
        }
        filter.flags |= NetworkFilter::Regex;
        pattern = pattern.substr(1, pattern.size() - 2);
    } else {
        if (pattern.starts_with("||")) {
            filter.flags |= NetworkFilter::AnchorHost;
            pattern.remove_prefix(2);
        } else if (pattern.starts_with('|')) {
            filter.flags |= NetworkFilter::AnchorStart;
            pattern.remove_prefix(1);
        }
        if (pattern.ends_with('|')) {
            filter.flags |= NetworkFilter::AnchorEnd;
            pattern.remove_suffix(1);
        }
        // A "*" at either end stands for anything, so that end is no anchor.
        while (pattern.starts_with('*')) {
            pattern.remove_prefix(1);
            filter.flags &= ~(NetworkFilter::AnchorHost | NetworkFilter::AnchorStart);
        }
        while (pattern.ends_with('*')) {
            pattern.remove_suffix(1);
            filter.flags &= ~NetworkFilter::AnchorEnd;
        }
    }

    // The line is stored whole and pattern is a view into line. So the pattern's offset in the
    // line, plus filter.text, is its offset in the store, which holds while the stored copy keeps
    // the line's length.
    filter.text = std::uint32_t(texts.size());
    filter.textLength = std::uint16_t(line.size());
    texts.append(filter.has(NetworkFilter::MatchCase) ? std::string(line) : LowerCase(line));
    filter.pattern = filter.text + std::uint32_t(pattern.data() - line.data());
    filter.patternLength = std::uint16_t(pattern.size());
    const std::string_view storedPattern = std::string_view(texts).substr(filter.pattern, filter.patternLength);
    // A "||host^" filter with no end anchor becomes a host filter. patternLength drops the "^" so
    // the stored pattern is the host alone, and key is that host's hash. For example,
    // "||ads.example.com^" keys on "ads.example.com".
    if (filter.has(NetworkFilter::AnchorHost) && !filter.has(NetworkFilter::AnchorEnd) && isHostPattern(storedPattern)) {
        filter.keyKind = FilterKey::Host;
        filter.patternLength -= 1;
        filter.key = TokenHash(storedPattern.substr(0, filter.patternLength));
    }

    filter.domains = std::uint32_t(domains.size());
    std::string_view list = options.domains;
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        const std::string_view domain = list.substr(0, bar);
        DomainEntry entry;
        entry.excluded = domain.starts_with('~');
        // The offset skips a leading "~", so the entry is the bare domain. Empty entries, as in
        // "a.com||b.com" or a lone "~", are not added.
        entry.offset = filter.text + std::uint32_t(domain.data() - line.data()) + (entry.excluded ? 1 : 0);
        entry.length = std::uint16_t(domain.size() - (entry.excluded ? 1 : 0));
        if (entry.length)
            domains.push_back(entry);
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
    }
    filter.domainCount = std::uint16_t(domains.size() - filter.domains);
    result.parsed = true;
    return result;
}

bool HostUnder(std::string_view host, std::string_view domain)
{
    return host.ends_with(domain)
        && (host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.');
}

bool TypeAndPartyAllow(const NetworkFilter &filter, const FilterRequest &request)
{
    if (!(filter.types & TypeBit(request.type())))
        return false;
    // With neither party bit the filter applies to both parties. Otherwise the request's party
    // must equal the ThirdParty bit, so with both bits set only third-party requests pass.
    return !(filter.flags & (NetworkFilter::ThirdParty | NetworkFilter::FirstParty))
        || request.thirdParty() == filter.has(NetworkFilter::ThirdParty);
}

bool DomainsAllow(const NetworkFilter &filter, std::string_view pageHost, std::string_view texts,
                  const std::vector<DomainEntry> &domains)
{
    if (!filter.domainCount)
        return true;
    // The most particular entry that the page's host lies under decides; with none, a filter
    // that names only domains it leaves out applies.
    std::size_t best = 0;
    bool bestExcluded = false;
    bool anyIncluded = false;
    // For "domain=example.com|~ads.example.com" on "ads.example.com", both entries match and the
    // longer, excluded one gives false. On "other.org" none matches and one entry is included, so
    // also false. On equal lengths the first entry stays.
    for (std::uint32_t i = filter.domains; i < filter.domains + filter.domainCount; ++i) {
        const DomainEntry &entry = domains[i];
        anyIncluded |= !entry.excluded;
        if (entry.length > best && HostUnder(pageHost, texts.substr(entry.offset, entry.length))) {
            best = entry.length;
            bestExcluded = entry.excluded;
        }
    }
    return best ? !bestExcluded : !anyIncluded;
}
