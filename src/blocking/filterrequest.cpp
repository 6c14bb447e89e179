/*
 * Prepares one request for matching: lowercases its address, finds its host and its page's host,
 * and hashes each distinct token of the address once. TokenHash also keys the element hiding index
 * by site, and thirdParty is worked out only when first asked.
 */
#include "blocking/filterrequest.h"

#include "blocking/sitedomain.h"

#include <algorithm>

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

std::uint64_t TokenHash(std::string_view token)
{
    // FNV-1a: a few instructions a character, and even for the short tokens of addresses.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : token) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // With the low bit set, no hash is ever zero.
    return hash | 1;
}

void FindHost(std::string_view url, std::size_t &begin, std::size_t &end)
{
    const std::size_t scheme = url.find("://");
    begin = scheme == std::string_view::npos ? 0 : scheme + 3;
    end = url.find_first_of("/?#", begin);
    if (end == std::string_view::npos)
        end = url.size();
    const std::size_t user = url.rfind('@', end);
    if (user != std::string_view::npos && user >= begin)
        begin = user + 1;
    // An IPv6 address holds colons of its own.
    const std::size_t port = url[begin < url.size() ? begin : 0] == '['
        ? url.find(']', begin) + 1 : url.find(':', begin);
    if (port != std::string_view::npos && port > begin && port < end)
        end = port;
}

FilterRequest::FilterRequest(std::string_view url, std::string_view pageUrl, RequestType type)
    : m_url(LowerCase(url)), m_urlAsGiven(url), m_type(type)
{
    FindHost(m_url, m_hostBegin, m_hostEnd);
    if (!pageUrl.empty()) {
        std::size_t begin = 0;
        std::size_t end = 0;
        FindHost(pageUrl, begin, end);
        m_pageHost = LowerCase(pageUrl.substr(begin, end - begin));
    }
    m_tokens.reserve(32);
    // Tokens come from the lowercased address; each hash is kept only if not among those kept so
    // far.
    ForEachToken(m_url, [this](std::size_t begin, std::size_t end) {
        const std::uint64_t hash = TokenHash(std::string_view(m_url).substr(begin, end - begin));
        if (std::find(m_tokens.begin(), m_tokens.end(), hash) == m_tokens.end())
            m_tokens.push_back(hash);
    });
}

bool FilterRequest::thirdParty() const
{
    // A request with no page is never third-party.
    if (m_thirdParty < 0)
        m_thirdParty = !m_pageHost.empty() && DifferentSites(host(), m_pageHost) ? 1 : 0;
    return m_thirdParty == 1;
}
