#pragma once

#include "blocking/filterindex.h"
#include "blocking/networkfilter.h"

#include <QRegularExpression>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CompactReader;
class CompactWriter;
class FilterRequest;

// What the network filters say of a request, and which filter said it.
struct NetworkVerdict
{
    enum class Decision { None, Block, Allow };
    Decision decision = Decision::None;
    const NetworkFilter *filter = nullptr;
};

// The network filters of all lists, indexed by what a request must hold for each to apply: the
// host for "||host^" filters, for the rest the token of their pattern that the fewest other
// filters share. A request looks up its host's domains and its own tokens, and checks the
// few filters found there. Used from one thread at a time.
class NetworkMatcher
{
public:
    // Takes one filter line; the reason it is left out, or an empty text.
    std::string add(std::string_view line);
    // Indexes what was added; before the first match.
    void finish();

    // An important blocking filter wins; else an exception wins over a blocking filter.
    NetworkVerdict match(const FilterRequest &request) const;
    // The exception that applies to the request, if any.
    const NetworkFilter *exception(const FilterRequest &request) const;
    std::string_view textOf(const NetworkFilter &filter) const;
    // The filter's place among all added, in the order they were.
    std::uint32_t numberOf(const NetworkFilter &filter) const { return std::uint32_t(&filter - m_filters.data()); }

    std::size_t size() const { return m_filters.size(); }
    std::size_t bytes() const;
    void encode(CompactWriter &out) const;
    // False, with the matcher empty, for bytes that are not a whole and sound form.
    bool decode(CompactReader &in);

private:
    struct Group
    {
        FilterIndex hosts;
        FilterIndex tokens;
        std::vector<std::uint32_t> rest;
        std::size_t bytes() const { return hosts.bytes() + tokens.bytes() + rest.capacity() * sizeof(std::uint32_t); }
        void encode(CompactWriter &out) const;
        bool decode(CompactReader &in, std::size_t filterCount);
    };

    void chooseTokens();
    void buildIndexes();
    bool sound() const;
    const NetworkFilter *find(const Group &group, const FilterRequest &request) const;
    bool matches(const NetworkFilter &filter, const FilterRequest &request) const;
    bool patternMatches(const NetworkFilter &filter, const FilterRequest &request) const;
    bool domainsAllow(const NetworkFilter &filter, const FilterRequest &request) const;
    void forgetDomainAnswers() const;

    std::string m_texts;
    std::vector<NetworkFilter> m_filters;
    std::vector<DomainEntry> m_domains;
    std::unordered_map<std::uint32_t, QRegularExpression> m_regexes;
    Group m_important;
    Group m_blocking;
    Group m_exceptions;
    // What filters with a "domain=" option said of the last page's host, by their first entry:
    // valid in the round they were worked out in, which ends when the page's host changes.
    struct DomainAnswer
    {
        std::uint32_t round = 0;
        bool allowed = false;
    };
    mutable std::vector<DomainAnswer> m_domainAnswers;
    mutable std::string m_answersPage;
    mutable std::uint32_t m_answersRound = 1;
};

// The longest run of plain characters that every match of a regular expression holds, or ""
// where none can be told; only its complete tokens find the filter.
std::string RegexLiteral(std::string_view regex);
