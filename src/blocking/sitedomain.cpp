#include "blocking/sitedomain.h"

#include <libpsl.h>

#include <unordered_map>

namespace {

// Hosts found by a view of their name, with no copy made to look one up.
struct HostHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view host) const { return std::hash<std::string_view>()(host); }
};
using DomainsOfHosts = std::unordered_map<std::string, std::string, HostHash, std::equal_to<>>;

// A page's requests go to the same few hosts again and again: their domains are kept, up to
// this many, then forgotten together.
constexpr std::size_t KeptDomainsMax = 4096;

// The newest of the list built into the library and the one the system keeps up to date.
const psl_ctx_t *suffixList()
{
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

const std::string &keptDomain(DomainsOfHosts &kept, std::string_view host)
{
    const auto found = kept.find(host);
    if (found != kept.end())
        return found->second;
    return kept.emplace(std::string(host), RegistrableDomain(host)).first->second;
}

} // namespace

std::string RegistrableDomain(std::string_view host)
{
    const std::string name(host);
    const psl_ctx_t *list = suffixList();
    const char *domain = list ? psl_registrable_domain(list, name.c_str()) : nullptr;
    return domain ? std::string(domain) : name;
}

bool DifferentSites(std::string_view host, std::string_view pageHost)
{
    if (host == pageHost)
        return false;
    // Each thread that matches keeps its own.
    thread_local DomainsOfHosts kept;
    if (kept.size() + 2 > KeptDomainsMax)
        kept.clear();
    const std::string &domain = keptDomain(kept, host);
    return domain != keptDomain(kept, pageHost);
}
