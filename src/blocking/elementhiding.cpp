/*
 * Sorts hiding lines into rules for every site, rules for named sites and exceptions, keeping each
 * rule's sites and selector as offsets into one shared text store. Once add has taken every line,
 * finish indexes the site-specific rules and the exceptions by a hash of each site they name, and
 * builds once the sheet of the generic rules not taken back everywhere. styleSheet then gathers,
 * for a host, the exceptions and specific rules whose site lists hold it, and drops the selectors
 * taken back. It adds the generic rules either as the prebuilt sheet or as a sheet made anew.
 * encode and decode write and read the same fields in the same order, and decode checks every
 * offset before keeping any.
 */
#include "blocking/elementhiding.h"

#include "blocking/compactform.h"
#include "blocking/filterrequest.h"
#include "blocking/networkfilter.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>

namespace {

// Ends each rule of a sheet, so that every rule sits on a line of its own.
constexpr std::string_view Hide = "{display:none!important}\n";
// Selectors per rule: enough to keep the sheet small, few enough that a rule stays short.
constexpr std::size_t GroupSize = 64;

// One separator between a line's sites and its selector, with what a line holding it becomes.
struct Marker
{
    std::string_view text;
    // What a line with it is: a rule, an exception, or something left out for this reason.
    enum class Kind { Rule, Exception, Skipped } kind;
    // For a skipped kind, the text add returns and the list counts the line under; empty for the
    // others.
    std::string_view reason;
};

// The longer markers first, where one begins as another does.
constexpr std::array<Marker, 8> Markers{{
    {"#@?#", Marker::Kind::Skipped, "procedural"},
    {"#@$#", Marker::Kind::Skipped, "snippet"},
    {"#@%#", Marker::Kind::Skipped, "scriptlet"},
    {"#@#", Marker::Kind::Exception, {}},
    {"#?#", Marker::Kind::Skipped, "procedural"},
    {"#$#", Marker::Kind::Skipped, "snippet"},
    {"#%#", Marker::Kind::Skipped, "scriptlet"},
    {"##", Marker::Kind::Rule, {}},
}};

// Returns the marker at the first '#' where any marker starts, and puts its position in at; at is
// left as it was when there is none. For "a.com##div#main", at is 5 and the kind is Rule; the
// later '#' inside the selector is never reached.
const Marker *markerIn(std::string_view line, std::size_t &at)
{
    for (std::size_t i = line.find('#'); i != std::string_view::npos; i = line.find('#', i + 1)) {
        for (const Marker &marker : Markers) {
            if (line.substr(i).starts_with(marker.text)) {
                at = i;
                return &marker;
            }
        }
    }
    return nullptr;
}

// Whether a list of sites ("a.com,~b.a.com") holds host: its most particular entry decides;
// with none, a list that only leaves sites out holds every other.
bool sitesHold(std::string_view sites, std::string_view host)
{
    // Length of the longest entry so far that holds host, and whether it carried '~'.
    std::size_t best = 0;
    bool bestExcluded = false;
    bool anyIncluded = false;
    while (!sites.empty()) {
        const std::size_t comma = sites.find(',');
        std::string_view site = sites.substr(0, comma);
        sites = comma == std::string_view::npos ? std::string_view() : sites.substr(comma + 1);
        const bool excluded = site.starts_with('~');
        site.remove_prefix(excluded ? 1 : 0);
        anyIncluded |= !excluded;
        // Only a longer entry replaces best, so when "a.com,~b.a.com" has both entries holding
        // host, "~b.a.com" (7 characters after the '~') beats "a.com" (5) and the list does not
        // hold it; of two entries of one length the first stays.
        if (site.size() > best && HostUnder(host, site)) {
            best = site.size();
            bestExcluded = excluded;
        }
    }
    // best is zero only when no entry holds host; then "~a.com" holds it, having no entry without
    // '~', while "a.com" does not.
    return best ? !bestExcluded : !anyIncluded;
}

} // namespace

// Any marker counts, skipped kinds included, so that procedural and scriptlet lines reach
// ElementHiding::add, which names why it leaves them out, rather than the network filters.
bool IsHidingLine(std::string_view line)
{
    std::size_t at = 0;
    return markerIn(line, at) != nullptr;
}

std::string HidingSheet(const std::vector<std::string_view> &selectors)
{
    std::string sheet;
    std::size_t grouped = 0;
    for (const std::string_view selector : selectors) {
        if (selector.find(':') != std::string_view::npos) {
            sheet.append(selector).append(Hide);
            continue;
        }
        // Commas only between selectors of one rule; grouped is zero right after a rule is closed.
        if (grouped > 0)
            sheet += ',';
        sheet.append(selector);
        // Every 64th selector closes its rule: 130 selectors make rules of 64, 64 and 2, the last
        // closed after the loop.
        if (++grouped == GroupSize) {
            sheet.append(Hide);
            grouped = 0;
        }
    }
    if (grouped > 0)
        sheet.append(Hide);
    return sheet;
}

// Returns the reason a line is left out, taken from its marker's kind or its selector's form; else
// stores the rule and returns an empty text. An exception goes to m_exceptions whatever its sites,
// and a rule goes to m_generic when it names no sites, else to m_specific.
std::string ElementHiding::add(std::string_view line)
{
    std::size_t at = 0;
    const Marker *marker = markerIn(line, at);
    if (!marker)
        return "not a hiding rule";
    if (marker->kind == Marker::Kind::Skipped)
        return std::string(marker->reason);
    // For "a.com,~b.a.com##.ad", at is 14: the sites are "a.com,~b.a.com" and the selector, from
    // 16, is ".ad".
    const std::string_view sites = line.substr(0, at);
    const std::string_view selector = line.substr(at + marker->text.size());
    // Lines behind a plain "##" that are not selectors at all, counted under reasons of their own.
    if (selector.starts_with("+js(") || selector.starts_with('^'))
        return selector.starts_with('^') ? "html filter" : "scriptlet";
    // Counted as "procedural", like the "#?#" lines.
    if (selector.find(":-abp-") != std::string_view::npos)
        return "procedural";
    // A selector must not close its rule and open others.
    if (selector.empty() || selector.find_first_of("{}") != std::string_view::npos
        || selector.find("/*") != std::string_view::npos)
        return "invalid selector";
    // Offsets rather than views: they stay right when m_texts grows and moves its characters.
    Rule rule;
    rule.sites = std::uint32_t(m_texts.size());
    rule.sitesLength = std::uint32_t(sites.size());
    m_texts.append(sites);
    rule.selector = std::uint32_t(m_texts.size());
    rule.selectorLength = std::uint32_t(selector.size());
    m_texts.append(selector);
    if (marker->kind == Marker::Kind::Exception)
        m_exceptions.push_back(rule);
    else if (sites.empty())
        m_generic.push_back(rule);
    else
        m_specific.push_back(rule);
    return {};
}

std::string_view ElementHiding::sitesOf(const Rule &rule) const
{
    return std::string_view(m_texts).substr(rule.sites, rule.sitesLength);
}

std::string_view ElementHiding::selectorOf(const Rule &rule) const
{
    return std::string_view(m_texts).substr(rule.selector, rule.selectorLength);
}

// Files each rule under the hash of every site it names without '~', so a lookup by one domain
// finds it; a rule naming none, such as "~a.com", goes to elsewhere and is tried for every host.
// The numbers are positions in rules, so rule 3 with "a.com,~b.a.com" gives the single entry (hash
// of "a.com", 3).
void ElementHiding::indexBySite(const std::vector<Rule> &rules, BySite &index) const
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> named;
    index.elsewhere.clear();
    for (std::uint32_t i = 0; i < rules.size(); ++i) {
        std::string_view sites = sitesOf(rules[i]);
        bool any = false;
        while (!sites.empty()) {
            const std::size_t comma = sites.find(',');
            const std::string_view site = sites.substr(0, comma);
            sites = comma == std::string_view::npos ? std::string_view() : sites.substr(comma + 1);
            if (!site.empty() && !site.starts_with('~')) {
                named.emplace_back(TokenHash(site), i);
                any = true;
            }
        }
        if (!any)
            index.elsewhere.push_back(i);
    }
    index.named.build(std::move(named));
}

void ElementHiding::finish()
{
    // Needed after the last add: the indexes hold positions in the rule lists, and the generic
    // sheet made here is served as it is by styleSheet.
    indexBySite(m_specific, m_specificBySite);
    indexBySite(m_exceptions, m_exceptionsBySite);
    // Taken back everywhere: never part of the sheet for every site.
    std::unordered_set<std::string_view> everywhere;
    for (const Rule &exception : m_exceptions) {
        // Only exceptions with no sites; one for some sites leaves its selector in the shared
        // sheet, and styleSheet drops it per host.
        if (!exception.sitesLength)
            everywhere.insert(selectorOf(exception));
    }
    std::vector<std::string_view> selectors;
    selectors.reserve(m_generic.size());
    for (const Rule &rule : m_generic) {
        // Compared as exact selector text.
        if (!everywhere.contains(selectorOf(rule)))
            selectors.push_back(selectorOf(rule));
    }
    m_genericSheet = HidingSheet(selectors);
}

// Asks the index for host and each domain above it, one label fewer each time: "x.b.a.com",
// "b.a.com", "a.com", "com". Every rule of elsewhere is added, and each candidate is then checked
// against its whole site list by sitesHold, which settles '~' entries and rules found only through
// a hash that happens to be equal.
std::vector<std::uint32_t> ElementHiding::rulesFor(std::string_view host, const std::vector<Rule> &rules,
                                                   const BySite &index) const
{
    std::vector<std::uint32_t> found;
    for (std::string_view domain = host; !domain.empty();) {
        const std::span<const std::uint32_t> named = index.named.find(TokenHash(domain));
        found.insert(found.end(), named.begin(), named.end());
        const std::size_t dot = domain.find('.');
        domain = dot == std::string_view::npos ? std::string_view() : domain.substr(dot + 1);
    }
    found.insert(found.end(), index.elsewhere.begin(), index.elsewhere.end());
    // One rule can name several of these domains; sorting and unique leave each once, in the order
    // the rules were added.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::erase_if(found, [&](std::uint32_t i) { return !sitesHold(sitesOf(rules[i]), host); });
    return found;
}

// Exceptions holding host go into takenBack first; a specific rule keeps its selector only when no
// such exception names it.
std::string ElementHiding::styleSheet(std::string_view host, bool generic) const
{
    std::unordered_set<std::string_view> takenBack;
    for (const std::uint32_t i : rulesFor(host, m_exceptions, m_exceptionsBySite))
        takenBack.insert(selectorOf(m_exceptions[i]));
    std::vector<std::string_view> selectors;
    for (const std::uint32_t i : rulesFor(host, m_specific, m_specificBySite)) {
        if (!takenBack.contains(selectorOf(m_specific[i])))
            selectors.push_back(selectorOf(m_specific[i]));
    }
    // Without the generic rules, only the site's own.
    if (!generic)
        return HidingSheet(selectors);
    // Exceptions with no sites hold every host, so takenBack is empty only when there are none of
    // them; then the prebuilt sheet is exactly the generic part and is reused.
    if (takenBack.empty())
        return m_genericSheet + HidingSheet(selectors);
    // Otherwise the generic rules are sheeted again together with this host's selectors, leaving
    // out each one taken back here, those taken back everywhere among them.
    for (const Rule &rule : m_generic) {
        if (!takenBack.contains(selectorOf(rule)))
            selectors.push_back(selectorOf(rule));
    }
    return HidingSheet(selectors);
}

// Capacities rather than sizes: the memory held, room reserved but unused included.
std::size_t ElementHiding::bytes() const
{
    return m_texts.capacity() + m_genericSheet.capacity()
        + (m_generic.capacity() + m_specific.capacity() + m_exceptions.capacity()) * sizeof(Rule)
        + m_specificBySite.named.bytes() + m_exceptionsBySite.named.bytes()
        + (m_specificBySite.elsewhere.capacity() + m_exceptionsBySite.elsewhere.capacity()) * sizeof(std::uint32_t);
}

void ElementHiding::encode(CompactWriter &out) const
{
    // The order decode reads in: texts, the three rule lists, each index with its elsewhere list,
    // the sheet.
    out.text(m_texts);
    out.array(m_generic);
    out.array(m_specific);
    out.array(m_exceptions);
    for (const BySite *index : {&m_specificBySite, &m_exceptionsBySite}) {
        index->named.encode(out);
        out.array(index->elsewhere);
    }
    out.text(m_genericSheet);
}

// Checks what decoded numbers must keep before they are used: every rule's sites and selector lie
// inside m_texts, and every elsewhere entry is a position in its own rule list; the named indexes
// check theirs in their own decode.
bool ElementHiding::sound() const
{
    for (const std::vector<Rule> *rules : {&m_generic, &m_specific, &m_exceptions}) {
        for (const Rule &rule : *rules) {
            // Summed in std::size_t, so that two 32-bit values cannot wrap round and pass.
            if (std::size_t(rule.sites) + rule.sitesLength > m_texts.size()
                || std::size_t(rule.selector) + rule.selectorLength > m_texts.size())
                return false;
        }
    }
    for (const auto &[index, rules] : {std::pair{&m_specificBySite, &m_specific},
                                       std::pair{&m_exceptionsBySite, &m_exceptions}}) {
        if (!std::all_of(index->elsewhere.begin(), index->elsewhere.end(),
                         [rules](std::uint32_t i) { return i < rules->size(); }))
            return false;
    }
    return true;
}

bool ElementHiding::decode(CompactReader &in)
{
    m_texts = in.text();
    m_generic = in.array<Rule>();
    m_specific = in.array<Rule>();
    m_exceptions = in.array<Rule>();
    bool indexed = true;
    for (const auto &[index, rules] : {std::pair{&m_specificBySite, &m_specific},
                                       std::pair{&m_exceptionsBySite, &m_exceptions}}) {
        // Each named index is checked against the size of the rule list it points into.
        indexed = indexed && index->named.decode(in, rules->size());
        index->elsewhere = in.array<std::uint32_t>();
    }
    // The generic sheet is read as written, not built again from the rules.
    m_genericSheet = in.text();
    // On any failure the whole object is reset, so no half-read rules are kept.
    if (!in.ok() || !indexed || !sound()) {
        *this = ElementHiding();
        return false;
    }
    return true;
}
