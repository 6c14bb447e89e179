#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The compiled filters as bytes: plain values and arrays of them, each array after its
// length, in the machine's own order (the form is a cache of this machine's).
class CompactWriter
{
public:
    template<typename T>
    void value(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    template<typename T>
    void array(const std::vector<T> &values)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        value(std::uint64_t(values.size()));
        m_bytes.append(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T));
    }
    void text(std::string_view text)
    {
        value(std::uint64_t(text.size()));
        m_bytes.append(text);
    }
    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what CompactWriter wrote; a read past the end, or of a length that cannot be, fails
// the reader, and every later read gives nothing.
class CompactReader
{
public:
    explicit CompactReader(std::string_view bytes) : m_bytes(bytes) {}

    template<typename T>
    T value()
    {
        T v{};
        if (!take(sizeof v))
            return v;
        std::memcpy(&v, m_bytes.data() + m_at - sizeof v, sizeof v);
        return v;
    }
    template<typename T>
    std::vector<T> array()
    {
        const auto count = value<std::uint64_t>();
        std::vector<T> values;
        if (!m_ok || count > (m_bytes.size() - m_at) / sizeof(T) || !take(count * sizeof(T))) {
            m_ok = false;
            return values;
        }
        values.resize(count);
        std::memcpy(values.data(), m_bytes.data() + m_at - count * sizeof(T), count * sizeof(T));
        return values;
    }
    std::string text()
    {
        const auto size = value<std::uint64_t>();
        if (!m_ok || size > m_bytes.size() - m_at || !take(size)) {
            m_ok = false;
            return {};
        }
        return std::string(m_bytes.substr(m_at - size, size));
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    bool take(std::size_t size)
    {
        if (!m_ok || size > m_bytes.size() - m_at) {
            m_ok = false;
            return false;
        }
        m_at += size;
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};
