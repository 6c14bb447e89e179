#include "blocking/sitedomain.h"

#include <libpsl.h>

namespace {

// The newest of the list built into the library and the one the system keeps up to date.
const psl_ctx_t *suffixList()
{
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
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
    return RegistrableDomain(host) != RegistrableDomain(pageHost);
}
