#pragma once
// The text of a field or a tag: NUL-terminated, up to 11 bytes inside the object and
// longer ones in a heap block of their own. The object is 16 bytes, so that a decoded
// message stays within a few bytes per frame byte: tags and most values (codes, ids,
// prices) fit inside, and copying a short one is a few inline moves rather than a call
// into the string library.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace ztg::transport {

class FieldText
{
public:
    static constexpr size_t kInline = 11;

    FieldText() noexcept { m_bytes[0] = '\0'; }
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
            freeHeap();
            take(other);
        }
        return *this;
    }
    ~FieldText() { freeHeap(); }

    /// text may lie in this object's own heap block: that is freed after the copy.
    void assign(const char *text, size_t size)
    {
        char *old = onHeap() ? heap() : nullptr;
        const size_t oldSize = m_size;
        m_size = static_cast<uint32_t>(size);
        if (size <= kInline) {
            copyShort(m_bytes, text, size);
            m_bytes[size] = '\0';
        } else {
            char *block = std::allocator<char>().allocate(size + 1);
            std::memcpy(block, text, size);
            block[size] = '\0';
            setHeap(block);
        }
        if (old)
            std::allocator<char>().deallocate(old, oldSize + 1);
    }

    const char *c_str() const { return onHeap() ? heap() : m_bytes; }
    const char *data() const { return c_str(); }
    size_t size() const { return m_size; }
    std::string_view view() const { return {c_str(), m_size}; }

    friend bool operator==(const FieldText &a, const FieldText &b) { return a.view() == b.view(); }
    friend bool operator==(const FieldText &a, std::string_view b) { return a.view() == b; }

private:
    // A long text keeps its block's address in the last eight bytes.
    static constexpr size_t kHeapAt = 4;

    bool onHeap() const { return m_size > kInline; }
    char *heap() const
    {
        char *block;
        std::memcpy(&block, m_bytes + kHeapAt, sizeof block);
        return block;
    }
    void setHeap(char *block) { std::memcpy(m_bytes + kHeapAt, &block, sizeof block); }

    void freeHeap() noexcept
    {
        if (onHeap())
            std::allocator<char>().deallocate(heap(), m_size + 1);
        m_size = 0;
        m_bytes[0] = '\0';
    }

    /// Copies size (at most kInline) bytes with fixed-size moves that may overlap, so the
    /// compiler emits plain loads and stores and never reads past the source.
    static void copyShort(char *to, const char *from, size_t size)
    {
        if (size >= 8) {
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
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_size = 0;
        other.m_bytes[0] = '\0';
    }

    uint32_t m_size = 0;
    char m_bytes[kInline + 1];
};

static_assert(sizeof(FieldText) == 16);

} // namespace ztg::transport
