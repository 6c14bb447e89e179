#pragma once

#include "blocking/elementhiding.h"
#include "blocking/networkmatcher.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// What reading a list took and what it left out, by reason: the option it does not know
// ("redirect", "csp"), or the kind of rule ("procedural", "scriptlet").
struct ListCounts
{
    std::size_t network = 0;
    std::size_t hiding = 0;
    std::map<std::string, std::size_t> skipped;

    std::size_t skippedTotal() const;
};

// Every filter of the lists a user has: which requests are blocked, and what is hidden on
// which page. Used from one thread at a time.
class FilterSet
{
public:
    // Reads one list in the Adblock Plus syntax, line by line; its name is what the user is
    // told a filter of it is from.
    ListCounts addList(std::string_view text, std::string_view name = {});
    // Ready for matching once every list is in.
    void finish();

    // What the filters say of a request of a page; a page whose address an exception lets
    // through as a document has none of its requests blocked.
    NetworkVerdict match(std::string_view url, std::string_view pageUrl, RequestType type) const;
    std::string_view textOf(const NetworkFilter &filter) const { return m_network.textOf(filter); }
    std::string_view listOf(const NetworkFilter &filter) const;
    // What hides the lists' elements on a page, unless an exception lets its elements be.
    std::string styleSheet(std::string_view pageUrl) const;

    std::size_t networkFilters() const { return m_network.size(); }
    std::size_t hidingRules() const { return m_hiding.size(); }
    std::size_t bytes() const { return m_network.bytes() + m_hiding.bytes(); }

    // The compact form, which loads without reading the lists again.
    std::string encode() const;
    static std::optional<FilterSet> decode(std::string_view bytes);

private:
    bool pageExcepted(std::string_view pageUrl, RequestType what) const;

    // Each list's name after the number of the network filters read before it.
    struct List
    {
        std::uint32_t firstFilter = 0;
        std::string name;
    };

    NetworkMatcher m_network;
    std::vector<List> m_lists;
    ElementHiding m_hiding;
    // The last page asked about: its requests come together.
    mutable std::string m_lastPage;
    mutable bool m_lastPageExcepted = false;
};
