#pragma once

#include <cstdint>
#include <string_view>

// What a request fetches, as the filter lists' options name it. Document is the page of a
// window itself; ElementHiding and GenericHiding are no requests but what an exception may
// switch off for a page: all its hiding rules, or those for every site.
enum class RequestType : std::uint16_t {
    Script = 1 << 0,
    Image = 1 << 1,
    Stylesheet = 1 << 2,
    XmlHttpRequest = 1 << 3,
    Subdocument = 1 << 4,
    Media = 1 << 5,
    Font = 1 << 6,
    WebSocket = 1 << 7,
    Ping = 1 << 8,
    Other = 1 << 9,
    Document = 1 << 10,
    ElementHiding = 1 << 11,
    GenericHiding = 1 << 12,
};

using RequestTypes = std::uint16_t;

inline constexpr RequestTypes TypeBit(RequestType type)
{
    return RequestTypes(type);
}

// What a filter applies to when its options name no type: every request a page makes, not the
// page itself.
inline constexpr RequestTypes PageRequestTypes = TypeBit(RequestType::Document) - 1;

// The type an option names ("script", "xmlhttprequest"), or none.
RequestTypes RequestTypeNamed(std::string_view name);
