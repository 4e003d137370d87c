#pragma once
// An append-only sequence whose elements never move while it grows: a chain of blocks,
// each twice the size of the one before. A reference to an element stays valid until that
// element is removed or the array is cleared, so texts handed out from a field group
// survive later sets; and growing never copies what is already there.
// The first block is exactly its elements, so that an array of an exact size
// (reserveFirst: a decoded group) spends nothing beside them. The second block starts
// with the first block's address and a word for the owner's use (ownerWord: a group keeps
// a filter of its tags there), and the array then points at the second block; every
// later block's address is the word after the last element of the block before.
// A first block lent by its owner (adoptFirst: a part of a decoded message's one block)
// is not freed here. The owner's own first block is the front of that block
// (allocateOwning, from the thread's BlockCache), which goes when the owner's elements
// have gone.
// An array that grows by itself starts with a block of FirstCapacity elements.
// Extra bytes per element (Extra > 0): every block the array grows by itself holds them
// behind its elements (and link), for the caller to lend to each element (a list lends
// its groups their first fields, saving them a block each); a block of an exact size
// (reserveFirst, adoptFirst, allocateOwning) holds none.
// Not locked: one thread at a time.
#include "transport/BlockCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace ztg::transport {

template <class T, size_t Extra = 0, size_t FirstCapacity = 4>
class ChunkedArray
{
    static_assert(sizeof(T) % alignof(T *) == 0 && alignof(T) <= alignof(T *),
                  "a block's address words lie beside its elements");
    static_assert(Extra % alignof(T *) == 0, "extra bytes keep the alignment of what follows");

public:
    static constexpr size_t kFirstCapacity = FirstCapacity;

    template <bool Const>
    class Iterator
    {
    public:
        using Element = std::conditional_t<Const, const T, T>;
        Iterator() = default;
        Iterator(T *at, size_t capacity, size_t left, T *next)
            : m_at(at), m_end(at + capacity), m_next(next), m_capacity(capacity), m_left(left)
        {
        }
        Element &operator*() const { return *m_at; }
        Element *operator->() const { return m_at; }
        Iterator &operator++()
        {
            if (--m_left != 0 && ++m_at == m_end) {
                m_at = m_next;
                m_capacity *= 2;
                m_end = m_at + m_capacity;
                m_next = *linkAt(m_end);
            }
            return *this;
        }
        // Iterators of one array: they differ by how many elements are left.
        bool operator==(const Iterator &other) const { return m_left == other.m_left; }

    private:
        T *m_at = nullptr;
        T *m_end = nullptr;
        T *m_next = nullptr; // the block after this one
        size_t m_capacity = 0;
        size_t m_left = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    ChunkedArray() = default;
    /// An array whose first block is memory lent for count elements (count > 0), as
    /// adoptFirst makes it.
    ChunkedArray(void *memory, size_t count) noexcept
        : m_front(static_cast<char *>(memory)), m_firstCapacity(capacityOf(count) | kLentMark)
    {
    }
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
    // Most arrays of a list's groups lent their first block and plain need no work at all.
    ~ChunkedArray()
    {
        if (!releasesNothing())
            release();
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    /// Makes the first block hold count elements; only before the first one is added.
    void reserveFirst(size_t count) { reserveFirst(count, false); }

    /// emplaceBack that also gives the new element's extra bytes (null when its block
    /// holds none), found with it.
    template <class... Args>
    T &emplaceBackWithExtra(void *&extra, Args &&...args)
    {
        dropPlain();
        const Place place = placeForAppend();
        T *slot = std::construct_at(place.slot, std::forward<Args>(args)...);
        ++m_size;
        extra = place.extra;
        return *slot;
    }

    template <class... Args>
    T &emplaceBack(Args &&...args)
    {
        dropPlain();
        T *slot = std::construct_at(slotForAppend(), std::forward<Args>(args)...);
        ++m_size;
        return *slot;
    }

    /// The place of the next element when the block for it is there already, or null when
    /// appending needs a block first. An element made there is counted by appendMade().
    T *slotWithRoom() const
    {
        size_t capacity = firstCapacity();
        size_t index = m_size;
        if (index < capacity)
            return firstBlock() + index;
        if (!grown())
            return nullptr;
        index -= capacity;
        capacity *= 2;
        T *block = secondBlock();
        while (index >= capacity) {
            block = *linkAt(block + capacity);
            if (!block)
                return nullptr;
            index -= capacity;
            capacity *= 2;
        }
        return block + index;
    }
    /// Counts the element just made at slotWithRoom() or slotMakingRoom().
    void appendMade() noexcept { ++m_size; }
    /// Counts count elements made in a row from slotWithRoom() (all within its block).
    void appendMade(size_t count) noexcept { m_size += static_cast<uint32_t>(count); }
    /// slotWithRoom() for an append that needs a block first: the place of the next
    /// element after adding one. The marks stay as they are.
    T *slotMakingRoom() { return slotForAppend(); }

    /// Appends in place while the first block has room, keeping its place in a local
    /// rather than looking at the array's blocks again: for a decoder that fills a first
    /// block of an exact size. Past that room it appends as the array does. The array's
    /// size is brought up to date by sync() and when the appender goes, so that a loop of
    /// appends keeps it in a register: the array may be read only after sync().
    class Appender
    {
    public:
        explicit Appender(ChunkedArray &array) : m_array(array)
        {
            array.dropPlain();
            if (array.m_front && !array.grown()) {
                m_first = array.firstBlock();
                m_next = m_first + array.m_size;
                m_limit = m_first + array.firstCapacity();
            }
        }
        Appender(const Appender &) = delete;
        Appender &operator=(const Appender &) = delete;
        ~Appender() { sync(); }

        template <class... Args>
        [[gnu::always_inline]] T &emplaceBack(Args &&...args)
        {
            if (m_next == m_limit) [[unlikely]]
                return emplaceInArray(std::forward<Args>(args)...);
            T *slot = std::construct_at(m_next, std::forward<Args>(args)...);
            ++m_next;
            return *slot;
        }
        void sync() noexcept
        {
            if (m_first)
                m_array.m_size = static_cast<uint32_t>(m_next - m_first);
        }

    private:
        /// Past the first block: the array appends from here on.
        template <class... Args>
        T &emplaceInArray(Args &&...args)
        {
            sync();
            m_first = m_next = m_limit = nullptr;
            return m_array.emplaceBack(std::forward<Args>(args)...);
        }

        ChunkedArray &m_array;
        T *m_first = nullptr;
        T *m_next = nullptr;
        T *m_limit = nullptr;
    };

    /// Destroys the last element; its block stays for the next one.
    void popBack() noexcept { std::destroy_at(&(*this)[--m_size]); }

    T &operator[](size_t index) { return *slotAt(index); }
    const T &operator[](size_t index) const { return *slotAt(index); }

    /// The bytes a first block of count elements takes.
    static constexpr size_t blockBytes(size_t count) { return count * sizeof(T); }

    /// Makes memory (blockBytes(count) bytes, aligned for T, owned by the caller and
    /// outliving this array) the first block; only before the first element is added.
    void adoptFirst(void *memory, size_t count)
    {
        if (m_front || count == 0)
            return;
        m_front = static_cast<char *>(memory);
        m_firstCapacity = capacityOf(count) | kLentMark | (m_firstCapacity & kPlainMark);
    }

    /// The owner's word of a grown array (0 when it grew), or null before it grows.
    uint64_t *ownerWord() const
    {
        return grown() ? reinterpret_cast<uint64_t *>(m_front + sizeof(T *)) : nullptr;
    }

    /// The owner's promise that no element needs its destructor run (each may be dropped
    /// as plain bytes): clearing the array then frees its blocks without a walk of its
    /// elements. The promise covers elements made at slotWithRoom() later on, and ends
    /// with an append of another kind (emplaceBack, an Appender), dropPlain() or clear();
    /// an element changed in its place is the owner's to look after. Moves keep it.
    void markPlain() noexcept { m_firstCapacity = (m_firstCapacity & ~kLastOnlyMark) | kPlainMark; }
    /// Ends markPlain's promise, and markLastOnly's.
    void dropPlain() noexcept { m_firstCapacity &= ~(kPlainMark | kLastOnlyMark); }
    bool plain() const { return (m_firstCapacity & kPlainMark) != 0; }
    /// The owner's promise that every element but the last may be dropped as plain bytes
    /// (a message whose only list comes last): clearing the array then destroys only the
    /// last one. It ends as markPlain's does; popBack keeps it. The owner makes no element
    /// at slotWithRoom() while it holds (that one would be the last).
    /// The two promises exclude each other: each mark drops the other.
    void markLastOnly() noexcept { m_firstCapacity = (m_firstCapacity & ~kPlainMark) | kLastOnlyMark; }
    bool lastOnly() const { return (m_firstCapacity & kLastOnlyMark) != 0; }

    /// Whether the first block is lent (adoptFirst) rather than this array's own.
    bool firstBlockLent() const { return (m_firstCapacity & kLentMark) != 0; }

    /// The bytes an owning block (allocateOwning) spends in front of its first block.
    static constexpr size_t kOwningHeadBytes = sizeof(size_t);

    /// Makes the first block the front of a new block with restBytes behind it, freed
    /// with this array, and returns those bytes (aligned for T); only before the first
    /// element is added.
    char *allocateOwning(size_t count, size_t restBytes)
    {
        if (m_front || count == 0)
            return nullptr;
        const CachedBlock taken = BlockCache::take(kOwnedSizeBytes + blockBytes(count) + restBytes);
        char *block = static_cast<char *>(taken.memory);
        std::construct_at(reinterpret_cast<size_t *>(block), taken.bytes);
        m_front = block + kOwnedSizeBytes;
        m_firstCapacity = capacityOf(count) | kOwningMark | (m_firstCapacity & kPlainMark);
        return m_front + blockBytes(count);
    }

    /// The first element that match accepts, or null: each block is walked as a plain
    /// range, which keeps a lookup's loop to a compare and a step per element.
    template <class Match>
    T *findIf(Match match) const
    {
        size_t left = m_size;
        T *block = firstBlock();
        size_t capacity = firstCapacity();
        T *next = secondBlock();
        while (left != 0) {
            const size_t count = std::min(left, capacity);
            for (T *at = block, *end = block + count; at != end; ++at)
                if (match(*at))
                    return at;
            left -= count;
            if (left == 0)
                break;
            block = next;
            capacity *= 2;
            next = *linkAt(block + capacity);
        }
        return nullptr;
    }

    /// findIf for an array that has not grown: its elements all lie in the first block, a
    /// single range with nothing to work out first.
    template <class Match>
    T *findIfUngrown(Match match) const
    {
        for (T *at = firstBlock(), *end = at + m_size; at != end; ++at)
            if (match(*at))
                return at;
        return nullptr;
    }

    iterator begin() { return {firstBlock(), firstCapacity(), m_size, secondBlock()}; }
    iterator end() { return {}; }
    const_iterator begin() const { return {firstBlock(), firstCapacity(), m_size, secondBlock()}; }
    const_iterator end() const { return {}; }

    void clear() noexcept
    {
        release();
        m_front = nullptr;
        m_size = 0;
        m_firstCapacity = 0;
    }

private:
    struct Place
    {
        T *slot;
        char *extra;
    };

    /// Whether release() would do nothing: no block, or one lent block of plain elements.
    bool releasesNothing() const
    {
        return (m_firstCapacity & (kPlainMark | kLentMark | kGrownMark)) == (kPlainMark | kLentMark) || !m_front;
    }

    /// Destroys the elements (unless none needs it) and frees the blocks, leaving the
    /// members as they were.
    void release() noexcept
    {
        if (lastOnly()) {
            if (m_size != 0)
                std::destroy_at(slotAt(m_size - 1));
        } else if (!plain()) {
            // Each block as a plain range, as a lookup walks it: no per-element block check.
            findIf([](T &element) {
                std::destroy_at(&element);
                return false;
            });
        }
        if (m_front) {
            T *first = firstBlock();
            if (grown())
                freeLaterBlocks();
            freeFirstBlock(first);
        }
    }

    static constexpr uint32_t kLentMark = 0x80000000u;
    static constexpr uint32_t kOwningMark = 0x40000000u;
    static constexpr uint32_t kGrownMark = 0x20000000u; // m_front is the second block
    static constexpr uint32_t kExtrasMark = 0x10000000u; // the first block holds extra bytes
    static constexpr uint32_t kPlainMark = 0x08000000u; // markPlain()
    static constexpr uint32_t kLastOnlyMark = 0x04000000u; // markLastOnly()
    static constexpr uint32_t kMarks =
        kLentMark | kOwningMark | kGrownMark | kExtrasMark | kPlainMark | kLastOnlyMark;
    // In front of an owning first block: the size of the whole block.
    static constexpr size_t kOwnedSizeBytes = kOwningHeadBytes;
    // In front of the second block's elements: the first block's address, the owner's word.
    static constexpr size_t kHeadBytes = sizeof(T *) + sizeof(uint64_t);
    static_assert(kOwnedSizeBytes % alignof(T) == 0 && kHeadBytes % alignof(T) == 0);

    /// A first block's capacity, within the bits beside the marks; a larger block
    /// holds more than its capacity says, which is harmless.
    static uint32_t capacityOf(size_t count) { return static_cast<uint32_t>(std::min<size_t>(count, ~kMarks)); }
    size_t firstCapacity() const { return m_firstCapacity & ~kMarks; }
    bool grown() const { return (m_firstCapacity & kGrownMark) != 0; }

    T *firstBlock() const { return grown() ? *reinterpret_cast<T *const *>(m_front) : reinterpret_cast<T *>(m_front); }
    T *secondBlock() const { return grown() ? reinterpret_cast<T *>(m_front + kHeadBytes) : nullptr; }

    static T **linkAt(T *blockEnd) { return reinterpret_cast<T **>(blockEnd); }
    /// A block after the first: its elements, then the next block's address, then the
    /// extra bytes.
    static size_t laterBlockBytes(size_t capacity) { return capacity * sizeof(T) + sizeof(T *) + capacity * Extra; }

    /// The first block, with the extra bytes when the array grows to it by itself.
    void reserveFirst(size_t count, bool withExtras)
    {
        if (m_front || count == 0)
            return;
        withExtras = withExtras && Extra > 0;
        m_front = std::allocator<char>().allocate(blockBytes(count) + (withExtras ? count * Extra : 0));
        m_firstCapacity = capacityOf(count) | (withExtras ? kExtrasMark : 0) | (m_firstCapacity & kPlainMark);
    }

    static T *allocateLaterBlock(size_t capacity)
    {
        T *block = reinterpret_cast<T *>(std::allocator<char>().allocate(laterBlockBytes(capacity)));
        std::construct_at(linkAt(block + capacity), nullptr);
        return block;
    }

    /// Adds the second block, whose head holds the first block's address.
    void grow()
    {
        const size_t capacity = 2 * firstCapacity();
        char *block = std::allocator<char>().allocate(kHeadBytes + laterBlockBytes(capacity));
        std::construct_at(reinterpret_cast<T **>(block), firstBlock());
        std::construct_at(reinterpret_cast<uint64_t *>(block + sizeof(T *)), uint64_t(0));
        std::construct_at(linkAt(reinterpret_cast<T *>(block + kHeadBytes) + capacity), nullptr);
        m_front = block;
        m_firstCapacity |= kGrownMark;
    }

    void freeLaterBlocks() noexcept
    {
        size_t capacity = 2 * firstCapacity();
        T *block = secondBlock();
        T *next = *linkAt(block + capacity);
        std::allocator<char>().deallocate(m_front, kHeadBytes + laterBlockBytes(capacity));
        while (next) {
            block = next;
            capacity *= 2;
            next = *linkAt(block + capacity);
            std::allocator<char>().deallocate(reinterpret_cast<char *>(block), laterBlockBytes(capacity));
        }
    }

    void freeFirstBlock(T *first) noexcept
    {
        if (firstBlockLent())
            return;
        auto *block = reinterpret_cast<char *>(first);
        if (m_firstCapacity & kOwningMark) {
            block -= kOwnedSizeBytes;
            BlockCache::give(block, *reinterpret_cast<size_t *>(block));
        } else {
            const size_t extras = (m_firstCapacity & kExtrasMark) ? firstCapacity() * Extra : 0;
            std::allocator<char>().deallocate(block, blockBytes(firstCapacity()) + extras);
        }
    }

    /// A block after the first, with its capacity and an element's offset in it.
    struct LaterPlace
    {
        T *block;
        size_t capacity;
        size_t offset;
    };

    /// Where element index lies when it is past the first block: each later block holds
    /// twice the one before it.
    LaterPlace laterPlaceOf(size_t index) const
    {
        size_t capacity = firstCapacity();
        index -= capacity;
        capacity *= 2;
        T *block = secondBlock();
        while (index >= capacity) {
            block = *linkAt(block + capacity);
            index -= capacity;
            capacity *= 2;
        }
        return {block, capacity, index};
    }

    T *slotAt(size_t index) const
    {
        if (index < firstCapacity())
            return firstBlock() + index;
        const LaterPlace place = laterPlaceOf(index);
        return place.block + place.offset;
    }

    /// The place of element m_size, with a new block when every block is full.
    T *slotForAppend() { return placeForAppend().slot; }

    /// The place of element m_size and of its extra bytes (null when its block holds
    /// none), with a new block when every block is full.
    [[gnu::always_inline]] Place placeForAppend()
    {
        if (!m_front)
            reserveFirst(kFirstCapacity, true);
        size_t capacity = firstCapacity();
        size_t index = m_size;
        if (index < capacity) {
            T *first = firstBlock();
            const bool extras = Extra > 0 && (m_firstCapacity & kExtrasMark);
            return {first + index, extras ? reinterpret_cast<char *>(first + capacity) + index * Extra : nullptr};
        }
        if (!grown())
            grow();
        index -= capacity;
        capacity *= 2;
        T *block = secondBlock();
        while (index >= capacity) {
            T **next = linkAt(block + capacity);
            if (!*next)
                *next = allocateLaterBlock(capacity * 2);
            index -= capacity;
            block = *next;
            capacity *= 2;
        }
        return {block + index, Extra > 0 ? reinterpret_cast<char *>(linkAt(block + capacity) + 1) + index * Extra : nullptr};
    }

    void take(ChunkedArray &other) noexcept
    {
        m_front = std::exchange(other.m_front, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_firstCapacity = std::exchange(other.m_firstCapacity, 0);
    }

    char *m_front = nullptr; // the first block, or the second once there is one (kGrownMark)
    uint32_t m_size = 0;
    uint32_t m_firstCapacity = 0;
};

} // namespace ztg::transport
