/*
 * Maps a filter option's word to its request type bit by a linear scan of a fixed table of
 * thirteen names; a word not in the table yields no bits.
 */
#include "blocking/requesttype.h"

#include <array>
#include <utility>

RequestTypes RequestTypeNamed(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, RequestType>, 13> names{{
        {"script", RequestType::Script},
        {"image", RequestType::Image},
        {"stylesheet", RequestType::Stylesheet},
        {"xmlhttprequest", RequestType::XmlHttpRequest},
        {"subdocument", RequestType::Subdocument},
        {"media", RequestType::Media},
        {"font", RequestType::Font},
        {"websocket", RequestType::WebSocket},
        {"ping", RequestType::Ping},
        {"other", RequestType::Other},
        {"document", RequestType::Document},
        {"elemhide", RequestType::ElementHiding},
        {"generichide", RequestType::GenericHiding},
    }};
    // The comparison is exact, so "Script" or "script " finds nothing and the result is 0, which
    // differs from every type's bit.
    for (const auto &[text, type] : names) {
        if (text == name)
            return TypeBit(type);
    }
    return 0;
}
