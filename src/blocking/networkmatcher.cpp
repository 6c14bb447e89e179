/*
 * Builds and queries the index of network filters. add parses each line into the shared store and
 * compiles regular expressions. finish then gives a token key to each filter not keyed by host,
 * files filters into important, blocking and exception groups with host, token and keyless lists,
 * and sizes the domain-answer cache. match searches group by group, by the request's host and
 * parent domains, then its tokens, then keyless filters, checking each candidate fully. encode and
 * decode keep one fixed order, and expressions are compiled again on decode.
 */
#include "blocking/networkmatcher.h"

#include "blocking/compactform.h"
#include "blocking/filterrequest.h"
#include "blocking/patternmatch.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Tokens in nearly every address: a filter found by one of them would be checked for nearly
// every request.
constexpr std::array<std::string_view, 9> CommonTokens{"http", "https", "www", "com", "net", "org", "js", "html",
                                                        "php"};
// Seeding common tokens with 2^20 uses means any other candidate of a filter wins unless over a
// million filters share it.
constexpr std::uint32_t CommonTokenWeight = 1u << 20;
// Regular expressions that backtrack without end give up after this many steps.
constexpr int RegexStepsMax = 100000;

// The tokens of a pattern that an address it matches must hold whole: those not touching a "*"
// nor an unanchored end.
std::vector<std::uint64_t> patternTokens(std::string_view pattern, bool anchoredStart, bool anchoredEnd)
{
    std::vector<std::uint64_t> tokens;
    const std::string lower = LowerCase(pattern);
    ForEachToken(lower, [&](std::size_t begin, std::size_t end) {
        // A token touching a "*" or an unanchored end may run on in the address ("ad*" matches
        // "adverts"), so it need not be a whole token there.
        const bool left = begin == 0 ? anchoredStart : lower[begin - 1] != '*';
        const bool right = end == lower.size() ? anchoredEnd : lower[end] != '*';
        if (left && right)
            tokens.push_back(TokenHash(std::string_view(lower).substr(begin, end - begin)));
    });
    return tokens;
}

QRegularExpression compiled(std::string_view source, bool matchCase)
{
    // The PCRE start option "(*LIMIT_MATCH=n)" makes a match that takes too many steps fail
    // instead of running on.
    QRegularExpression regex(QStringLiteral("(*LIMIT_MATCH=%1)").arg(RegexStepsMax)
                             + QString::fromUtf8(source.data(), qsizetype(source.size())));
    if (!matchCase)
        regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return regex;
}

bool isQuantifier(char c)
{
    return c == '?' || c == '*' || c == '+' || c == '{';
}

} // namespace

std::string RegexLiteral(std::string_view regex)
{
    std::string best;
    std::string run;
    const auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    int depth = 0;
    for (std::size_t i = 0; i < regex.size(); ++i) {
        const char c = regex[i];
        // A top-level "|" lets each match take another branch, so no run is shared by all and
        // nothing is returned.
        if (c == '|' && depth == 0)
            return {};
        char literal = 0;
        std::size_t next = i + 1;
        // An escaped non-token character such as "\." is that character; an escaped token
        // character may stand for a class, so it ends the run.
        if (c == '\\' && i + 1 < regex.size()) {
            const char escaped = regex[i + 1];
            next = i + 2;
            if (!IsTokenChar(escaped))
                literal = escaped;
        } else if (c == '(' || c == '[') {
            // Groups and classes are skipped whole: what they hold may not be there.
            const char close = c == '(' ? ')' : ']';
            // nested counts only the opening character, so "((a)b)" is skipped as one group, and a
            // backslash skips the next character. An unclosed group runs to the end.
            int nested = 0;
            std::size_t j = i;
            for (; j < regex.size(); ++j) {
                if (regex[j] == '\\')
                    ++j;
                else if (regex[j] == c)
                    ++nested;
                else if (regex[j] == close && --nested == 0)
                    break;
            }
            endRun();
            i = j;
            continue;
        } else if (IsTokenChar(c) || c == '/' || c == '-' || c == '_' || c == '=' || c == '&' || c == ':') {
            literal = c;
        }
        // A character followed by "?", "*", "+" or "{" may be missing or repeated, so it ends the
        // run without joining it.
        if (!literal || (next < regex.size() && isQuantifier(regex[next]))) {
            endRun();
            i = next - 1;
            continue;
        }
        run += literal;
        i = next - 1;
    }
    endRun();
    return LowerCase(best);
}

std::string NetworkMatcher::add(std::string_view line)
{
    ParsedNetworkFilter parsed = ParseNetworkFilter(line, m_texts, m_domains);
    if (!parsed.parsed)
        return parsed.skipReason;
    if (parsed.filter.has(NetworkFilter::Regex)) {
        QRegularExpression regex =
            compiled(std::string_view(m_texts).substr(parsed.filter.pattern, parsed.filter.patternLength),
                     parsed.filter.has(NetworkFilter::MatchCase));
        // A bad expression undoes what ParseNetworkFilter stored by cutting both vectors back to
        // where this filter's data began.
        if (!regex.isValid()) {
            m_texts.resize(parsed.filter.text);
            m_domains.resize(parsed.filter.domains);
            return "invalid regex";
        }
        // The filter's number is its index, which is m_filters.size() just before push_back.
        m_regexes.emplace(std::uint32_t(m_filters.size()), std::move(regex));
    }
    m_filters.push_back(parsed.filter);
    return {};
}

void NetworkMatcher::finish()
{
    // buildIndexes reads the keyKind that chooseTokens sets, and the answer cache must follow the
    // final count of domain entries.
    chooseTokens();
    buildIndexes();
    forgetDomainAnswers();
}

void NetworkMatcher::chooseTokens()
{
    // First pass counts how many filters hold each candidate token. Second pass gives each filter
    // its least used one, so a request's token brings up as few filters as it can.
    std::vector<std::vector<std::uint64_t>> candidates(m_filters.size());
    std::unordered_map<std::uint64_t, std::uint32_t> uses;
    for (const std::string_view common : CommonTokens)
        uses[TokenHash(common)] = CommonTokenWeight;
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        const NetworkFilter &filter = m_filters[i];
        if (filter.keyKind == FilterKey::Host)
            continue;
        const std::string_view pattern = std::string_view(m_texts).substr(filter.pattern, filter.patternLength);
        // A regular expression's literal is tokenized unanchored at both ends, since it may sit
        // inside longer text. "||" and "|" both anchor a plain pattern's start.
        candidates[i] = filter.has(NetworkFilter::Regex)
            ? patternTokens(RegexLiteral(pattern), false, false)
            : patternTokens(pattern, filter.has(NetworkFilter::AnchorHost) || filter.has(NetworkFilter::AnchorStart),
                            filter.has(NetworkFilter::AnchorEnd));
        for (const std::uint64_t token : candidates[i])
            ++uses[token];
    }
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        NetworkFilter &filter = m_filters[i];
        // A filter with no whole token stays FilterKey::None and lands in rest, which is checked
        // for every request.
        if (filter.keyKind == FilterKey::Host || candidates[i].empty())
            continue;
        filter.key = *std::min_element(candidates[i].begin(), candidates[i].end(),
                                       [&uses](std::uint64_t a, std::uint64_t b) { return uses[a] < uses[b]; });
        filter.keyKind = FilterKey::Token;
    }
}

void NetworkMatcher::buildIndexes()
{
    struct Entries
    {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> hosts;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> tokens;
    };
    Entries important, blocking, exceptions;
    m_important.rest.clear();
    m_blocking.rest.clear();
    m_exceptions.rest.clear();
    for (std::uint32_t i = 0; i < m_filters.size(); ++i) {
        const NetworkFilter &filter = m_filters[i];
        const bool isException = filter.has(NetworkFilter::Exception);
        // An exception is never important, so each filter lands in exactly one group and one of
        // its lists.
        const bool isImportant = !isException && filter.has(NetworkFilter::Important);
        Entries &entries = isException ? exceptions : isImportant ? important : blocking;
        Group &group = isException ? m_exceptions : isImportant ? m_important : m_blocking;
        switch (filter.keyKind) {
        case FilterKey::Host:
            entries.hosts.emplace_back(filter.key, i);
            break;
        case FilterKey::Token:
            entries.tokens.emplace_back(filter.key, i);
            break;
        case FilterKey::None:
            group.rest.push_back(i);
            break;
        }
    }
    for (auto [entries, group] : {std::pair{&important, &m_important}, std::pair{&blocking, &m_blocking},
                                  std::pair{&exceptions, &m_exceptions}}) {
        group->hosts.build(std::move(entries->hosts));
        group->tokens.build(std::move(entries->tokens));
    }
}

void NetworkMatcher::forgetDomainAnswers() const
{
    // Every answer gets round 0 while the round is 1, so none counts as known. Slots are indexed
    // by a filter's first domain entry, which no two filters with domains share.
    m_domainAnswers.assign(m_domains.size(), DomainAnswer());
    m_answersPage.clear();
    m_answersRound = 1;
}

std::string_view NetworkMatcher::textOf(const NetworkFilter &filter) const
{
    return std::string_view(m_texts).substr(filter.text, filter.textLength);
}

bool NetworkMatcher::matches(const NetworkFilter &filter, const FilterRequest &request) const
{
    // The type is the cheapest to tell, a regular expression the dearest; the page's party,
    // which may ask the public suffix list, comes after a plain pattern.
    if (!(filter.types & TypeBit(request.type())))
        return false;
    if (filter.has(NetworkFilter::Regex))
        return TypeAndPartyAllow(filter, request) && domainsAllow(filter, request) && patternMatches(filter, request);
    return patternMatches(filter, request) && TypeAndPartyAllow(filter, request) && domainsAllow(filter, request);
}

bool NetworkMatcher::domainsAllow(const NetworkFilter &filter, const FilterRequest &request) const
{
    // Filters without domains return here, so their slot index, which may equal the vector's size,
    // is never read.
    if (!filter.domainCount)
        return true;
    // A few filters name hundreds of sites; what they say of a page holds for all its requests.
    if (request.pageHost() != m_answersPage) {
        // Round 0 is that of answers never worked out.
        if (++m_answersRound == 0)
            forgetDomainAnswers();
        m_answersPage = request.pageHost();
    }
    // An answer from another round belongs to an earlier page and is recomputed. When the counter
    // wraps to 0, every slot is cleared and the round restarts at 1, so no stale slot matches it.
    DomainAnswer &answer = m_domainAnswers[filter.domains];
    if (answer.round != m_answersRound)
        answer = {m_answersRound, DomainsAllow(filter, request.pageHost(), m_texts, m_domains)};
    return answer.allowed;
}

bool NetworkMatcher::patternMatches(const NetworkFilter &filter, const FilterRequest &request) const
{
    const std::string_view pattern = std::string_view(m_texts).substr(filter.pattern, filter.patternLength);
    // The stored pattern is the host without its "^", so the request's host only has to lie under
    // it.
    if (filter.keyKind == FilterKey::Host)
        return HostUnder(request.host(), pattern);
    const std::string_view address = filter.has(NetworkFilter::MatchCase) ? request.urlAsGiven() : request.url();
    if (filter.has(NetworkFilter::Regex)) {
        const auto regex = m_regexes.find(numberOf(filter));
        // With no expression stored under the filter's number, the filter matches nothing.
        return regex != m_regexes.end()
            && regex->second.match(QString::fromUtf8(address.data(), qsizetype(address.size()))).hasMatch();
    }
    const PatternAnchors anchors{filter.has(NetworkFilter::AnchorStart), filter.has(NetworkFilter::AnchorHost),
                                 filter.has(NetworkFilter::AnchorEnd)};
    return MatchPattern(pattern, address, request.hostBegin(), request.hostEnd(), anchors);
}

const NetworkFilter *NetworkMatcher::find(const Group &group, const FilterRequest &request) const
{
    const auto first = [&](std::span<const std::uint32_t> candidates) -> const NetworkFilter * {
        for (const std::uint32_t i : candidates) {
            if (matches(m_filters[i], request))
                return &m_filters[i];
        }
        return nullptr;
    };
    // The host and each domain it lies under, down to the last label.
    std::string_view host = request.host();
    // "a.b.example.com" is looked up as itself, "b.example.com", "example.com" and "com", so
    // "||example.com^" is found. Candidates still go through matches for their options.
    while (!host.empty()) {
        if (const NetworkFilter *found = first(group.hosts.find(TokenHash(host))))
            return found;
        const std::size_t dot = host.find('.');
        host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
    }
    for (const std::uint64_t token : request.tokens()) {
        if (const NetworkFilter *found = first(group.tokens.find(token)))
            return found;
    }
    // The first filter that matches is returned, by host, then token, then rest, so that order
    // decides which filter is reported.
    return first(group.rest);
}

NetworkVerdict NetworkMatcher::match(const FilterRequest &request) const
{
    if (const NetworkFilter *important = find(m_important, request))
        return {NetworkVerdict::Decision::Block, important};
    const NetworkFilter *blocking = find(m_blocking, request);
    // Exceptions are searched only when a blocking filter applies; without one the verdict is
    // None.
    if (!blocking)
        return {};
    if (const NetworkFilter *allowing = find(m_exceptions, request))
        return {NetworkVerdict::Decision::Allow, allowing};
    return {NetworkVerdict::Decision::Block, blocking};
}

const NetworkFilter *NetworkMatcher::exception(const FilterRequest &request) const
{
    return find(m_exceptions, request);
}

std::size_t NetworkMatcher::bytes() const
{
    std::size_t regexes = 0;
    for (const auto &[filter, regex] : m_regexes)
        regexes += sizeof(filter) + sizeof(regex) + std::size_t(regex.pattern().size()) * 2 * 8;
    return m_texts.capacity() + m_filters.capacity() * sizeof(NetworkFilter)
        + m_domains.capacity() * sizeof(DomainEntry) + m_domainAnswers.capacity() * sizeof(DomainAnswer) + regexes + m_important.bytes() + m_blocking.bytes()
        + m_exceptions.bytes();
}

void NetworkMatcher::encode(CompactWriter &out) const
{
    // decode reads in this same order; expressions and domain answers are not written and are
    // rebuilt.
    out.text(m_texts);
    out.array(m_filters);
    out.array(m_domains);
    m_important.encode(out);
    m_blocking.encode(out);
    m_exceptions.encode(out);
}

void NetworkMatcher::Group::encode(CompactWriter &out) const
{
    hosts.encode(out);
    tokens.encode(out);
    out.array(rest);
}

bool NetworkMatcher::Group::decode(CompactReader &in, std::size_t filterCount)
{
    if (!hosts.decode(in, filterCount) || !tokens.decode(in, filterCount))
        return false;
    rest = in.array<std::uint32_t>();
    return in.ok()
        && std::all_of(rest.begin(), rest.end(), [filterCount](std::uint32_t i) { return i < filterCount; });
}

bool NetworkMatcher::sound() const
{
    // Every offset, length and index read from bytes must fit the store and the domain vector, so
    // substr calls and indexing while matching stay in range. A keyKind beyond None is refused.
    for (const DomainEntry &entry : m_domains) {
        if (std::size_t(entry.offset) + entry.length > m_texts.size())
            return false;
    }
    for (const NetworkFilter &filter : m_filters) {
        if (std::size_t(filter.text) + filter.textLength > m_texts.size() || filter.pattern < filter.text
            || std::size_t(filter.pattern) + filter.patternLength > std::size_t(filter.text) + filter.textLength
            || std::size_t(filter.domains) + filter.domainCount > m_domains.size()
            || filter.keyKind > FilterKey::None)
            return false;
    }
    return true;
}

bool NetworkMatcher::decode(CompactReader &in)
{
    m_texts = in.text();
    m_filters = in.array<NetworkFilter>();
    m_domains = in.array<DomainEntry>();
    m_regexes.clear();
    // Groups are read only after sound() passes, and any failure resets the whole matcher to
    // empty.
    if (!in.ok() || !sound() || !m_important.decode(in, m_filters.size()) || !m_blocking.decode(in, m_filters.size())
        || !m_exceptions.decode(in, m_filters.size())) {
        *this = NetworkMatcher();
        return false;
    }
    for (std::uint32_t i = 0; i < m_filters.size(); ++i) {
        const NetworkFilter &filter = m_filters[i];
        if (!filter.has(NetworkFilter::Regex))
            continue;
        // Expressions are compiled again from their stored patterns, under each filter's number as
        // add does.
        m_regexes.emplace(i, compiled(std::string_view(m_texts).substr(filter.pattern, filter.patternLength),
                                      filter.has(NetworkFilter::MatchCase)));
    }
    forgetDomainAnswers();
    return true;
}
