#pragma once

#include <cstdint>

class CompactReader;
class CompactWriter;
#include <span>
#include <utility>
#include <vector>

// Filters by a hash of what finds them (a host, a token): open addressing over one array of
// slots, each naming a run of filter numbers.
class FilterIndex
{
public:
    void build(std::vector<std::pair<std::uint64_t, std::uint32_t>> entries);
    std::span<const std::uint32_t> find(std::uint64_t key) const;
    void encode(CompactWriter &out) const;
    // False for an index whose slots name filters beyond filterCount, or are no index.
    bool decode(CompactReader &in, std::size_t filterCount);
    std::size_t bytes() const { return m_slots.capacity() * sizeof(Slot) + m_filters.capacity() * sizeof(std::uint32_t); }

private:
    struct Slot
    {
        std::uint64_t key = 0;
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_filters;
    std::uint64_t m_mask = 0;
};
