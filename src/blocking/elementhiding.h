#pragma once

#include "blocking/filterindex.h"

#include <string>
#include <string_view>
#include <vector>

class CompactReader;
class CompactWriter;

// The element hiding rules of the lists: "##selector" for every site, "sites##selector" for
// some, "sites#@#selector" taking a selector back. A page gets them as one style sheet.
class ElementHiding
{
public:
    // Takes one hiding line; the reason it is left out, or an empty text.
    std::string add(std::string_view line);
    // Indexes what was added; before the first style sheet.
    void finish();

    // What hides the rules' elements on a page of host, those for every site included or not.
    std::string styleSheet(std::string_view host, bool generic) const;

    std::size_t size() const { return m_generic.size() + m_specific.size() + m_exceptions.size(); }
    std::size_t bytes() const;
    void encode(CompactWriter &out) const;
    bool decode(CompactReader &in);

private:
    // The sites ("a.com,~b.a.com", empty for all) and the selector, as pieces of the text store.
    struct Rule
    {
        std::uint32_t sites = 0;
        std::uint32_t sitesLength = 0;
        std::uint32_t selector = 0;
        std::uint32_t selectorLength = 0;
    };
    // Rules by the sites they name, and those that only name sites they leave out.
    struct BySite
    {
        FilterIndex named;
        std::vector<std::uint32_t> elsewhere;
    };

    std::string_view sitesOf(const Rule &rule) const;
    std::string_view selectorOf(const Rule &rule) const;
    void indexBySite(const std::vector<Rule> &rules, BySite &index) const;
    std::vector<std::uint32_t> rulesFor(std::string_view host, const std::vector<Rule> &rules,
                                        const BySite &index) const;
    bool sound() const;

    std::string m_texts;
    std::vector<Rule> m_generic;
    std::vector<Rule> m_specific;
    std::vector<Rule> m_exceptions;
    BySite m_specificBySite;
    BySite m_exceptionsBySite;
    std::string m_genericSheet;
};

// Whether a hiding line ("##", "#@#", "#?#" and their kin) rather than a network filter.
bool IsHidingLine(std::string_view line);

// The sheet for selectors: those without a pseudo-class in groups, the rest one by one, so
// that a selector the engine does not know loses only its own rule.
std::string HidingSheet(const std::vector<std::string_view> &selectors);
