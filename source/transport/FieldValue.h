#pragma once
// The value of a field in 16 bytes: a text (FieldText, in place), an int, an int64, a
// double or a list of groups. The kind takes no byte of its own: a text's last byte is its
// size code (0 to 15) or its heap or lent mark, so the other kinds mark that byte with
// codes no text uses and keep their payload in the first word. A field is then its tag's
// word and this, 24 bytes.
// A list is the value's own heap object, or lent: an object inside a decoded message's
// one block (FieldGroup.h), destroyed there but not freed. Copying a value copies a lent
// list (or text) into one of its own; moving keeps it lent.
// Not locked: one thread at a time.
#include "transport/FieldText.h"
#include "transport/IFieldGroup.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace ztg::transport {

class FieldGroupList;

class FieldValue
{
public:
    FieldValue() noexcept { mark(kNone); }
    explicit FieldValue(FieldText text) noexcept { std::construct_at(textSlot(), std::move(text)); }
    /// A short text with readable bytes behind it (FieldText::Padded), made in its place.
    FieldValue(FieldText::Padded padded, const char *text, size_t size) noexcept
    {
        std::construct_at(textSlot(), padded, text, size);
    }
    /// A text made in its place: no copy of a text object on the stack, whose piecewise
    /// writes would stall the wide load that moves it.
    explicit FieldValue(std::string_view text) { std::construct_at(textSlot(), text); }
    explicit FieldValue(int32_t v) noexcept { store(v, kInt); }
    explicit FieldValue(int64_t v) noexcept { store(v, kInt64); }
    explicit FieldValue(double v) noexcept { store(v, kDouble); }
    explicit FieldValue(std::unique_ptr<FieldGroupList> list) noexcept { store(list.release(), kList); }
    FieldValue(const FieldValue &other);
    FieldValue(FieldValue &&other) noexcept { take(other); }
    FieldValue &operator=(const FieldValue &other)
    {
        if (this != &other)
            *this = FieldValue(other);
        return *this;
    }
    FieldValue &operator=(FieldValue &&other) noexcept
    {
        if (this != &other)
            replaceWith(other);
        return *this;
    }
    // Most values hold nothing to free (numbers, texts inside or lent): one compare.
    ~FieldValue()
    {
        if (holdsObject()) [[unlikely]]
            release();
    }

    FieldKind kind() const
    {
        const uint8_t c = code();
        if (c <= FieldText::kInline || c >= kFirstTextMark)
            return FieldKind::Text;
        return c == kLentList ? FieldKind::GroupList : static_cast<FieldKind>(c - kNone);
    }

    /// The value as T (FieldText, int32_t, int64_t or double), or null for another kind.
    template <class T>
    const T *as() const
    {
        if constexpr (std::is_same_v<T, FieldText>)
            return kind() == FieldKind::Text ? std::launder(reinterpret_cast<const FieldText *>(m_bytes)) : nullptr;
        else
            return code() == codeOf<T>() ? std::launder(reinterpret_cast<const T *>(m_bytes)) : nullptr;
    }
    template <class T>
    T *as()
    {
        return const_cast<T *>(std::as_const(*this).template as<T>());
    }
    /// The value as a text inside its object (at most FieldText::kInline bytes), or null.
    const FieldText *insideText() const
    {
        return code() <= FieldText::kInline ? std::launder(reinterpret_cast<const FieldText *>(m_bytes)) : nullptr;
    }
    /// The list of a list value, or null.
    FieldGroupList *list() const
    {
        if (code() != kList && code() != kLentList)
            return nullptr;
        return loadWord<FieldGroupList *>(m_bytes);
    }

    /// Replaces the value; the old one goes after the new one is in place, so a new value
    /// made from the old one (a text read from a list it holds) is complete first.
    template <class T>
    void set(T &&value)
    {
        FieldValue made(std::forward<T>(value));
        replaceWith(made);
    }
    /// set for a value without content (a field just added): nothing to release first.
    template <class T>
    void fill(T &&value) noexcept
    {
        std::construct_at(this, std::forward<T>(value));
    }
    /// fill for a text, made in its place.
    void fillText(std::string_view text) { std::construct_at(textSlot(), text); }
    /// fill for a text, made in its place; a long one lent as FieldText::Lent says.
    void fillLentText(const char *text, size_t size) noexcept
    {
        std::construct_at(textSlot(), FieldText::Lent{}, text, size);
    }
    /// fill for a short text with readable bytes behind it (FieldText::Padded).
    void fillPaddedText(const char *text, size_t size) noexcept
    {
        std::construct_at(textSlot(), FieldText::Padded{}, text, size);
    }
    /// Makes the value a list placed in memory its owner frees (a decoded message's block).
    FieldGroupList &lendList(void *memory);

    bool sameContent(const FieldValue &other) const;

    /// Whether dropping the value needs no destructor: nothing it owns or destroys.
    bool ownsNothing() const { return !holdsObject(); }

private:
    // Codes of the last byte beside a text's (0 to kInline, kFirstTextMark and above);
    // each is kNone plus its FieldKind, and kLentList a list that is only destroyed.
    static constexpr uint8_t kNone = 0xf0;
    static constexpr uint8_t kInt = kNone + static_cast<uint8_t>(FieldKind::Int);
    static constexpr uint8_t kInt64 = kNone + static_cast<uint8_t>(FieldKind::Int64);
    static constexpr uint8_t kDouble = kNone + static_cast<uint8_t>(FieldKind::Double);
    static constexpr uint8_t kList = kNone + static_cast<uint8_t>(FieldKind::GroupList);
    static constexpr uint8_t kLentList = kList + 1;
    static constexpr uint8_t kFirstTextMark = 0xfe; // FieldText's lent and heap marks
    static constexpr size_t kCodeAt = sizeof(FieldText) - 1;
    static_assert(kInt < kList && kInt64 < kList && kDouble < kList && kLentList < kFirstTextMark,
                  "holdsObject: the codes at kList and above are lists and texts outside");

    template <class T>
    static constexpr uint8_t codeOf()
    {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, double>);
        return std::is_same_v<T, int32_t> ? kInt : std::is_same_v<T, int64_t> ? kInt64 : kDouble;
    }

    uint8_t code() const { return static_cast<uint8_t>(m_bytes[kCodeAt]); }
    void mark(uint8_t c) noexcept { m_bytes[kCodeAt] = static_cast<char>(c); }
    FieldText *textSlot() { return reinterpret_cast<FieldText *>(m_bytes); }

    template <class T>
    void store(T payload, uint8_t c) noexcept
    {
        std::construct_at(reinterpret_cast<T *>(m_bytes), payload);
        mark(c);
    }

    void take(FieldValue &other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.mark(kNone);
    }

    /// Takes other's value, releasing this one's after the move.
    void replaceWith(FieldValue &other) noexcept
    {
        FieldValue old(std::move(*this));
        take(other);
    }

    /// Whether the value owns or destroys an object: a list, or a text's heap block.
    bool holdsObject() const { return code() >= kList && code() != kFirstTextMark; }

    void release() noexcept
    {
        if (kind() == FieldKind::Text)
            std::destroy_at(textSlot());
        else if (code() == kList || code() == kLentList)
            releaseList();
        mark(kNone);
    }
    void releaseList() noexcept;

    alignas(8) char m_bytes[sizeof(FieldText)];
};

static_assert(sizeof(FieldValue) == 16);

} // namespace ztg::transport
