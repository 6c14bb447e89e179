/*
 * Maps 64-bit keys to runs of filter numbers with one open-addressing table: build groups equal
 * keys, lays each group's numbers side by side in m_filters and gives the key one slot naming its
 * run. find probes from the key's spread position, one slot on at a time, until it meets the key
 * or an empty slot. encode and decode move the two arrays as they are; decode works out the mask
 * again and refuses tables that find could not search.
 */
#include "blocking/filterindex.h"

#include "blocking/compactform.h"

#include <algorithm>
#include <bit>

namespace {

// The mask keeps only the product's low bits, which depend on the key's low bits alone; the shift
// folds the high bits down first so they count too.
std::uint64_t spread(std::uint64_t key)
{
    key ^= key >> 29;
    return key * 0x9e3779b97f4a7c15ULL;
}

} // namespace

void FilterIndex::build(std::vector<std::pair<std::uint64_t, std::uint32_t>> entries)
{
    std::sort(entries.begin(), entries.end());
    std::size_t keys = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys += i == 0 || entries[i].first != entries[i - 1].first;
    // At most four fifths full, so that a search ends after a few slots.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(keys + keys / 4 + 1, 8));
    m_slots.assign(size, Slot());
    m_mask = size - 1;
    m_filters.clear();
    m_filters.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size();) {
        const std::uint64_t key = entries[i].first;
        Slot slot{key, std::uint32_t(m_filters.size()), 0};
        for (; i < entries.size() && entries[i].first == key; ++i) {
            m_filters.push_back(entries[i].second);
            ++slot.count;
        }
        std::uint64_t at = spread(key) & m_mask;
        // A count of zero marks a free slot, since every stored key has at least one filter.
        while (m_slots[at].count)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

std::span<const std::uint32_t> FilterIndex::find(std::uint64_t key) const
{
    if (m_slots.empty())
        return {};
    for (std::uint64_t at = spread(key) & m_mask;; at = (at + 1) & m_mask) {
        const Slot &slot = m_slots[at];
        if (!slot.count)
            return {};
        if (slot.key == key)
            return {m_filters.data() + slot.begin, slot.count};
    }
}

void FilterIndex::encode(CompactWriter &out) const
{
    out.array(m_slots);
    out.array(m_filters);
}

bool FilterIndex::decode(CompactReader &in, std::size_t filterCount)
{
    m_slots = in.array<Slot>();
    m_filters = in.array<std::uint32_t>();
    m_mask = m_slots.empty() ? 0 : m_slots.size() - 1;
    // std::has_single_bit of zero is false; the or with 1 lets an empty table through.
    const bool sound = in.ok() && std::has_single_bit(m_slots.size() | (m_slots.empty() ? 1 : 0))
        && std::all_of(m_slots.begin(), m_slots.end(),
                       [this](const Slot &slot) { return std::size_t(slot.begin) + slot.count <= m_filters.size(); })
        && std::all_of(m_filters.begin(), m_filters.end(), [filterCount](std::uint32_t i) { return i < filterCount; })
        // A full table would never end a search for a key it lacks.
        && std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return slot.count == 0; });
    if (!sound)
        *this = FilterIndex();
    return sound;
}
