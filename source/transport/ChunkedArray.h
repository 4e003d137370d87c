#pragma once
// An append-only sequence whose elements never move while it grows: a chain of blocks,
// each twice the size of the one before, the address of the next block kept in the word
// after the last element of each. A reference to an element stays valid until that
// element is removed or the array is cleared, so texts handed out from a field group
// survive later sets; and growing never copies what is already there.
// A first block of an exact size (reserveFirst) makes a decoded group one block; a first
// block lent by its owner (adoptFirst: a part of a decoded message's one block) is not
// freed here. The owner's own first block is the front of that block (allocateOwning),
// which goes when the owner's elements have gone.
// Not locked: one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace ztg::transport {

template <class T>
class ChunkedArray
{
    static_assert(sizeof(T) % alignof(T *) == 0, "the link word follows the elements");

public:
    static constexpr size_t kFirstCapacity = 4;

    template <bool Const>
    class Iterator
    {
    public:
        using Element = std::conditional_t<Const, const T, T>;
        Iterator() = default;
        Iterator(T *at, size_t capacity, size_t left) : m_at(at), m_end(at + capacity), m_capacity(capacity), m_left(left) {}
        Element &operator*() const { return *m_at; }
        Element *operator->() const { return m_at; }
        Iterator &operator++()
        {
            if (--m_left != 0 && ++m_at == m_end) {
                m_at = *linkAt(m_end);
                m_capacity *= 2;
                m_end = m_at + m_capacity;
            }
            return *this;
        }
        // Iterators of one array: they differ by how many elements are left.
        bool operator==(const Iterator &other) const { return m_left == other.m_left; }

    private:
        T *m_at = nullptr;
        T *m_end = nullptr;
        size_t m_capacity = 0;
        size_t m_left = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    ChunkedArray() = default;
    ChunkedArray(const ChunkedArray &) = delete;
    ChunkedArray &operator=(const ChunkedArray &) = delete;
    ChunkedArray(ChunkedArray &&other) noexcept { take(other); }
    ChunkedArray &operator=(ChunkedArray &&other) noexcept
    {
        if (this != &other) {
            clear();
            take(other);
        }
        return *this;
    }
    ~ChunkedArray() { clear(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    /// Makes the first block hold count elements; only before the first one is added.
    void reserveFirst(size_t count)
    {
        if (!m_first && count > 0) {
            m_first = allocateBlock(count);
            m_firstCapacity = static_cast<uint32_t>(count);
        }
    }

    template <class... Args>
    T &emplaceBack(Args &&...args)
    {
        T *slot = std::construct_at(slotForAppend(), std::forward<Args>(args)...);
        ++m_size;
        return *slot;
    }

    /// Destroys the last element; its block stays for the next one.
    void popBack() noexcept { std::destroy_at(&(*this)[--m_size]); }

    T &operator[](size_t index) { return *slotAt(index); }
    const T &operator[](size_t index) const { return *slotAt(index); }

    /// The bytes a first block of count elements takes, with its link word.
    static constexpr size_t blockBytes(size_t count) { return count * sizeof(T) + sizeof(T *); }

    /// Makes memory (blockBytes(count) bytes, aligned for T, owned by the caller and
    /// outliving this array) the first block; only before the first element is added.
    void adoptFirst(void *memory, size_t count)
    {
        if (m_first || count == 0)
            return;
        m_first = static_cast<T *>(memory);
        std::construct_at(linkAt(m_first + count), nullptr);
        m_firstCapacity = static_cast<uint32_t>(count) | kLentMark;
    }

    /// Whether the first block is lent (adoptFirst) rather than this array's own.
    bool firstBlockLent() const { return (m_firstCapacity & kLentMark) != 0; }

    /// Makes the first block the front of a new block with restBytes behind it, freed
    /// with this array, and returns those bytes (aligned for T); only before the first
    /// element is added.
    char *allocateOwning(size_t count, size_t restBytes)
    {
        if (m_first || count == 0)
            return nullptr;
        const size_t bytes = kOwnedSizeBytes + blockBytes(count) + restBytes;
        char *block = std::allocator<char>().allocate(bytes);
        std::construct_at(reinterpret_cast<size_t *>(block), bytes);
        m_first = reinterpret_cast<T *>(block + kOwnedSizeBytes);
        std::construct_at(linkAt(m_first + count), nullptr);
        m_firstCapacity = static_cast<uint32_t>(count) | kOwningMark;
        return block + kOwnedSizeBytes + blockBytes(count);
    }

    iterator begin() { return {m_first, firstCapacity(), m_size}; }
    iterator end() { return {}; }
    const_iterator begin() const { return {m_first, firstCapacity(), m_size}; }
    const_iterator end() const { return {}; }

    void clear() noexcept
    {
        for (T &element : *this)
            std::destroy_at(&element);
        T *block = m_first;
        size_t capacity = firstCapacity();
        T *next = block ? *linkAt(block + capacity) : nullptr;
        freeFirstBlock();
        while (next) {
            block = next;
            capacity *= 2;
            next = *linkAt(block + capacity);
            std::allocator<char>().deallocate(reinterpret_cast<char *>(block), blockBytes(capacity));
        }
        m_first = nullptr;
        m_size = 0;
        m_firstCapacity = 0;
    }

private:
    static constexpr uint32_t kLentMark = 0x80000000u;
    static constexpr uint32_t kOwningMark = 0x40000000u;
    // In front of an owning first block: the size of the whole block.
    static constexpr size_t kOwnedSizeBytes = sizeof(size_t);
    static_assert(kOwnedSizeBytes % alignof(T) == 0);

    size_t firstCapacity() const { return m_firstCapacity & ~(kLentMark | kOwningMark); }

    void freeFirstBlock() noexcept
    {
        if (!m_first || firstBlockLent())
            return;
        auto *block = reinterpret_cast<char *>(m_first);
        if (m_firstCapacity & kOwningMark) {
            block -= kOwnedSizeBytes;
            std::allocator<char>().deallocate(block, *reinterpret_cast<size_t *>(block));
        } else {
            std::allocator<char>().deallocate(block, blockBytes(firstCapacity()));
        }
    }
    static T **linkAt(T *blockEnd) { return reinterpret_cast<T **>(blockEnd); }

    static T *allocateBlock(size_t capacity)
    {
        T *block = reinterpret_cast<T *>(std::allocator<char>().allocate(blockBytes(capacity)));
        std::construct_at(linkAt(block + capacity), nullptr);
        return block;
    }

    T *slotAt(size_t index) const
    {
        T *block = m_first;
        size_t capacity = firstCapacity();
        while (index >= capacity) {
            index -= capacity;
            block = *linkAt(block + capacity);
            capacity *= 2;
        }
        return block + index;
    }

    /// The place of element m_size, with a new block when every block is full.
    T *slotForAppend()
    {
        if (!m_first)
            reserveFirst(kFirstCapacity);
        T *block = m_first;
        size_t capacity = firstCapacity();
        size_t index = m_size;
        while (index >= capacity) {
            T **next = linkAt(block + capacity);
            if (!*next)
                *next = allocateBlock(capacity * 2);
            index -= capacity;
            block = *next;
            capacity *= 2;
        }
        return block + index;
    }

    void take(ChunkedArray &other) noexcept
    {
        m_first = std::exchange(other.m_first, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_firstCapacity = std::exchange(other.m_firstCapacity, 0);
    }

    T *m_first = nullptr;
    uint32_t m_size = 0;
    uint32_t m_firstCapacity = 0;
};

} // namespace ztg::transport
