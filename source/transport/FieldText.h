#pragma once
// The text of a field or a tag: NUL-terminated, up to 23 bytes inside the object and
// longer ones on the heap. Field texts are mostly short (tags, ids, codes, prices), and
// copying a short one here is a few inline moves rather than a call into the string
// library, which is most of what decoding a frame does.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace ztg::transport {

class FieldText
{
public:
    static constexpr size_t kInline = 23;

    FieldText() noexcept { m_inline[0] = '\0'; }
    explicit FieldText(std::string_view text) { assign(text.data(), text.size()); }
    FieldText(const FieldText &other) { assign(other.data(), other.m_size); }
    FieldText(FieldText &&other) noexcept { take(other); }
    FieldText &operator=(const FieldText &other)
    {
        if (this != &other)
            assign(other.data(), other.m_size);
        return *this;
    }
    FieldText &operator=(FieldText &&other) noexcept
    {
        if (this != &other) {
            m_heap.reset();
            take(other);
        }
        return *this;
    }
    ~FieldText() = default;

    void assign(const char *text, size_t size)
    {
        m_size = size;
        if (size <= kInline) {
            m_heap.reset();
            copyShort(m_inline, text, size);
            m_inline[size] = '\0';
            return;
        }
        m_heap = std::make_unique_for_overwrite<char[]>(size + 1);
        std::memcpy(m_heap.get(), text, size);
        m_heap[size] = '\0';
    }

    const char *c_str() const { return m_heap ? m_heap.get() : m_inline; }
    const char *data() const { return c_str(); }
    size_t size() const { return m_size; }
    std::string_view view() const { return {c_str(), m_size}; }

    friend bool operator==(const FieldText &a, const FieldText &b) { return a.view() == b.view(); }
    friend bool operator==(const FieldText &a, std::string_view b) { return a.view() == b; }

private:
    /// Copies size (at most kInline) bytes with fixed-size moves that may overlap, so the
    /// compiler emits plain loads and stores and never reads past the source.
    static void copyShort(char *to, const char *from, size_t size)
    {
        if (size >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else {
            for (size_t i = 0; i < size; ++i)
                to[i] = from[i];
        }
    }

    void take(FieldText &other) noexcept
    {
        m_size = other.m_size;
        m_heap = std::move(other.m_heap);
        std::memcpy(m_inline, other.m_inline, sizeof m_inline);
        other.m_size = 0;
        other.m_inline[0] = '\0';
    }

    std::unique_ptr<char[]> m_heap;
    uint32_t m_size = 0;
    char m_inline[kInline + 1];
};

} // namespace ztg::transport
