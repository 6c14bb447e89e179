/*
 * Reads filter lists line by line into network filters and hiding rules, and answers for requests
 * and pages once finish has run. Each list's name is kept with the number of network filters read
 * before it, so a filter's list is found by binary search. A whole page can be excepted by network
 * exceptions for a request of its own address, as a document, for element hiding or for generic
 * hiding; match remembers the last page's answer. decode accepts only a form with the right check
 * value, sound parts and no bytes left over.
 */
#include "blocking/filterset.h"

#include "blocking/compactform.h"
#include "blocking/filterrequest.h"

#include <algorithm>
#include <numeric>

namespace {

// Changes whenever the compact form does, so that a cache of an older build is compiled anew.
constexpr std::uint64_t FormMagic = 0x45564742'4c4b0004ULL;

std::string_view trimmed(std::string_view line)
{
    // Spaces, tabs and carriage returns go from both ends, so lists with CRLF lines read like the
    // others.
    const std::size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    return line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
}

} // namespace

std::size_t ListCounts::skippedTotal() const
{
    return std::accumulate(skipped.begin(), skipped.end(), std::size_t(0),
                           [](std::size_t sum, const auto &reason) { return sum + reason.second; });
}

ListCounts FilterSet::addList(std::string_view text, std::string_view name)
{
    m_lists.push_back({std::uint32_t(m_network.size()), std::string(name)});
    ListCounts counts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines, '!' comments and '[' headers are passed over without being counted.
        if (line.empty() || line.starts_with('!') || line.starts_with('['))
            continue;
        const bool hiding = IsHidingLine(line);
        const std::string reason = hiding ? m_hiding.add(line) : m_network.add(line);
        // A non-empty reason, such as "procedural", counts the line as left out under it.
        if (!reason.empty())
            ++counts.skipped[reason];
        else
            ++(hiding ? counts.hiding : counts.network);
    }
    return counts;
}

void FilterSet::finish()
{
    m_network.finish();
    m_hiding.finish();
}

bool FilterSet::pageExcepted(std::string_view pageUrl, RequestType what) const
{
    // The page is asked about as a request of itself, from itself, of the given kind.
    return m_network.exception(FilterRequest(pageUrl, pageUrl, what)) != nullptr;
}

NetworkVerdict FilterSet::match(std::string_view url, std::string_view pageUrl, RequestType type) const
{
    if (!pageUrl.empty() && type != RequestType::Document) {
        // A document request is never excused this way; other requests ask the exceptions again
        // only when the page changes.
        if (pageUrl != m_lastPage) {
            m_lastPage = pageUrl;
            m_lastPageExcepted = pageExcepted(pageUrl, RequestType::Document);
        }
        if (m_lastPageExcepted)
            return {};
    }
    return m_network.match(FilterRequest(url, pageUrl, type));
}

std::string_view FilterSet::listOf(const NetworkFilter &filter) const
{
    const std::uint32_t number = m_network.numberOf(filter);
    // With lists starting at 0 and 500, filter 499 finds the second list as the first greater, so
    // the first is named; filter 500 finds none greater and names the second.
    const auto after = std::upper_bound(m_lists.begin(), m_lists.end(), number,
                                        [](std::uint32_t n, const List &list) { return n < list.firstFilter; });
    return after == m_lists.begin() ? std::string_view() : std::string_view(std::prev(after)->name);
}

std::string FilterSet::styleSheet(std::string_view pageUrl) const
{
    // A page let through as a document or for element hiding gets no sheet; one excepted only for
    // generic hiding still gets its site's own rules.
    if (pageExcepted(pageUrl, RequestType::Document) || pageExcepted(pageUrl, RequestType::ElementHiding))
        return {};
    const FilterRequest page(pageUrl, pageUrl, RequestType::Document);
    return m_hiding.styleSheet(page.host(), !pageExcepted(pageUrl, RequestType::GenericHiding));
}

std::string FilterSet::encode() const
{
    CompactWriter out;
    out.value(FormMagic);
    m_network.encode(out);
    m_hiding.encode(out);
    out.value(std::uint64_t(m_lists.size()));
    for (const List &list : m_lists) {
        out.value(list.firstFilter);
        out.text(list.name);
    }
    return out.bytes();
}

std::optional<FilterSet> FilterSet::decode(std::string_view bytes)
{
    CompactReader in(bytes);
    std::optional<FilterSet> set(std::in_place);
    if (in.value<std::uint64_t>() != FormMagic || !set->m_network.decode(in) || !set->m_hiding.decode(in))
        return std::nullopt;
    const auto lists = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < lists && in.ok(); ++i) {
        const auto firstFilter = in.value<std::uint32_t>();
        // In the order they were read, for the search of a filter's list.
        if (firstFilter > set->m_network.size() || (!set->m_lists.empty() && firstFilter < set->m_lists.back().firstFilter))
            return std::nullopt;
        set->m_lists.push_back({firstFilter, in.text()});
    }
    // Bytes left over make the form invalid too.
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return set;
}
