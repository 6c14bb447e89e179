#pragma once

#include <string>
#include <string_view>

// The part of a host name its owner registered ("example.co.uk" of "www.example.co.uk"), after
// the public suffix list; a host with none (an address, "localhost") is its own.
std::string RegistrableDomain(std::string_view host);

// Whether two hosts belong to different owners: a request of one from a page of the other is
// a third party's.
bool DifferentSites(std::string_view host, std::string_view pageHost);
