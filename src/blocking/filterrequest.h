#pragma once

#include "blocking/requesttype.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One request as the filters see it, for the time of one match: its address in lower case (and
// as given, for filters that mind the case), its host, its tokens, the host of the page it is made for and its type.
class FilterRequest
{
public:
    // A request with no page (one the program makes itself) has an empty page address.
    FilterRequest(std::string_view url, std::string_view pageUrl, RequestType type);

    const std::string &url() const { return m_url; }
    std::string_view urlAsGiven() const { return m_urlAsGiven; }
    std::size_t hostBegin() const { return m_hostBegin; }
    std::size_t hostEnd() const { return m_hostEnd; }
    std::string_view host() const { return std::string_view(m_url).substr(m_hostBegin, m_hostEnd - m_hostBegin); }
    const std::string &pageHost() const { return m_pageHost; }
    RequestType type() const { return m_type; }
    // The hashes of the address's tokens, each once.
    const std::vector<std::uint64_t> &tokens() const { return m_tokens; }
    // Whether the request goes to another site than its page's; worked out when first asked.
    bool thirdParty() const;

private:
    std::string m_url;
    std::string_view m_urlAsGiven;
    std::size_t m_hostBegin = 0;
    std::size_t m_hostEnd = 0;
    std::string m_pageHost;
    RequestType m_type;
    std::vector<std::uint64_t> m_tokens;
    mutable int m_thirdParty = -1;
};

// Where the host of an address is: after "scheme://" and any user name, up to its port, path,
// query or fragment.
void FindHost(std::string_view url, std::size_t &begin, std::size_t &end);

// The letters, digits and "%" that make the tokens of addresses and patterns.
inline bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '%';
}

std::uint64_t TokenHash(std::string_view token);

// Addresses and patterns compare in lower case; only ASCII letters have another.
std::string LowerCase(std::string_view text);

// Every token of a text: each maximal run of token characters, hashed.
template<typename Found>
void ForEachToken(std::string_view text, Found found)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsTokenChar(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && IsTokenChar(text[i]))
            ++i;
        if (i > begin)
            found(begin, i);
    }
}
