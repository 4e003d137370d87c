#pragma once
// The bucket table of a ConcurrentHashMap: one allocation holding a header, the bucket
// array (128-byte aligned, so that a bucket's lock, state, overflow link and first slot
// share one cache line and its other two slots the next) and the pools of overflow nodes.
// The pool area starts at an address that is a whole multiple of the pool size, so a
// node's pool is its address rounded down to that size.
//
// Reference counted (BucketTableBase::addRef/release, atomic): the map holds one reference
// on its current table, every walk one on the table it walks, and a grown table one on
// the table it replaced. A replaced ("retired") table therefore lives until the map and
// every walk over it are gone: threads that read the map's table pointer just before a
// growth may still be spinning on its lock words, so it is never freed under them. It
// costs at most a third of the current table, since each growth quadruples.
//
// The slots of a bucket are guarded by the bucket's lock (BucketLock); a pool's free list
// by the pool's spin word, taken only for one push or pop. Present marks are atomic
// because the stale-marking pass writes them without a bucket hold. Hashes, links, keys
// and plain values are RelaxedWord fields, since a find may read them without a hold.
#include "common/BucketLock.h"
#include "common/BucketStateWord.h"
#include "common/RelaxedWord.h"
#include "platform/CurrentThread.h"
#include "platform/LargeBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

struct IZTGTableIterator;

namespace ztg {

inline constexpr unsigned kInlineSlots = 3;
inline constexpr std::size_t kCacheLine = 64;
// Overflow nodes per pool, with one pool per two buckets: one node per bucket on average.
// The map grows only once every pool is empty, so the pool size sets the load at which it
// grows; small pools keep a full table at about four entries per bucket (most inline)
// rather than eight, for a little more memory and more frequent growths while it fills.
inline constexpr unsigned kNodesPerPool = 2;

class BucketTableBase
{
public:
    BucketTableBase(const BucketTableBase &) = delete;
    BucketTableBase &operator=(const BucketTableBase &) = delete;

    void addRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    /// Drops one reference; the last one frees the table and then drops the table's own
    /// reference on the table it replaced.
    void release() noexcept;

    /// The bucket a walk visits at the given step: walks go through the buckets in the
    /// order of their bit-reversed index, so that the four buckets a growth makes from one
    /// bucket follow each other and a walk can carry on in the grown table (see the map).
    uint64_t bucketAtRank(uint64_t rank) const noexcept
    {
        return bits == 0 ? 0 : reverseBits(rank) >> (64 - bits);
    }

    const uint64_t mask;
    const uint64_t bucketCount; // a power of four
    const uint64_t poolCount;   // bucketCount / 2
    const unsigned bits;        // log2 (bucketCount)

protected:
    using DestroyFunction = void (*)(BucketTableBase *) noexcept;

    BucketTableBase(uint64_t buckets, DestroyFunction destroy) noexcept
        : mask(buckets - 1), bucketCount(buckets), poolCount(buckets / 2),
          bits(static_cast<unsigned>(__builtin_ctzll(buckets))), m_destroy(destroy)
    {
    }
    ~BucketTableBase() = default;

private:
    template <class, class, class>
    friend class ConcurrentHashMap;

    static uint64_t reverseBits(uint64_t v) noexcept
    {
        v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
        v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
        v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
        return __builtin_bswap64(v);
    }

    std::atomic<uint32_t> m_refCount{1};
    BucketTableBase *m_replaced = nullptr; // one reference held; set before publication
    const DestroyFunction m_destroy;
};

/// The iterator hooks of every walk: a copy of an iterator takes a further reference on
/// the table it holds, the release drops the iterator's reference.
void iteratorAddRefTable(IZTGTableIterator *target, const IZTGTableIterator *source);
void iteratorReleaseTable(IZTGTableIterator *iterator);

template <class Key, class Value>
struct OverflowNode
{
    RelaxedWord<OverflowNode *> next;
    RelaxedWord<uint64_t> hash;
    typename Key::Stored key{};
    Value value{};
    std::atomic<uint32_t> present{0};
};

template <class Key, class Value>
struct NodePool
{
    std::atomic<uint32_t> spin{0};
    std::atomic<OverflowNode<Key, Value> *> free{nullptr}; // changed under spin; peeked without
    OverflowNode<Key, Value> nodes[kNodesPerPool];
};

/// One inline entry: its full hash, its key and its value side by side, so that a lookup
/// that matches the hash finds the key (a short text is stored in the key itself) and
/// the value on the same cache line.
template <class Key, class Value>
struct BucketSlot
{
    RelaxedWord<uint64_t> hash;
    typename Key::Stored key{};
    Value value{};
};

/// What a bucket holds before its slots: 32 bytes, so that with a 16-byte key and a
/// pointer-sized value the first slot ends the bucket's first cache line.
template <class Key, class Value>
struct BucketHead
{
    BucketLock lock;
    // State word: bits 0-1 inline count; bits 2-4 valid flags of slots 0-2; bit 6 overflow
    // list not empty; bits 7-31 a change counter (+128 per change). Under the hold.
    BucketStateWord state;
    std::atomic<uint32_t> present{0}; // present mark of inline slot i in bit i
    RelaxedWord<OverflowNode<Key, Value> *> overflow;
};

template <class Key, class Value>
struct alignas(128) Bucket : BucketHead<Key, Value>
{
    BucketSlot<Key, Value> slots[kInlineSlots]{};
};

/// Where the bucket tables of the maps get their memory (large tables on huge pages, as
/// every lookup lands on a random page); tests swap in one that fails.
struct HeapMemory
{
    static void *allocate(std::size_t size) noexcept { return platform::allocateLargeBlock(size); }
    static void deallocate(void *block) noexcept { platform::freeLargeBlock(block); }
};

template <class Key, class Value, class Memory>
class BucketTable final : public BucketTableBase
{
public:
    using BucketType = Bucket<Key, Value>;
    using Node = OverflowNode<Key, Value>;
    using Pool = NodePool<Key, Value>;

    /// A new table of bucketCount empty buckets (a power of four) with bucketCount / 2
    /// full pools of kNodesPerPool nodes; null when the memory is not available. The
    /// caller owns the reference.
    static BucketTable *allocateBuckets(uint64_t bucketCount) noexcept
    {
        const uint64_t poolCount = bucketCount / 2;
        const std::size_t size = sizeof(BucketTable) + alignof(BucketType) + bucketCount * sizeof(BucketType) +
                                 sizeof(Pool) + poolCount * sizeof(Pool);
        void *block = Memory::allocate(size);
        if (!block)
            return nullptr;
        const auto start = reinterpret_cast<uintptr_t>(block);
        const uintptr_t buckets = roundUp(start + sizeof(BucketTable), alignof(BucketType));
        const uintptr_t pools = roundUp(buckets + bucketCount * sizeof(BucketType), sizeof(Pool));
        return new (block) BucketTable(bucketCount, reinterpret_cast<BucketType *>(buckets),
                                       reinterpret_cast<Pool *>(pools));
    }

    BucketType &bucket(uint64_t index) noexcept { return m_buckets[index]; }
    BucketType &bucketFor(uint64_t hash) noexcept { return m_buckets[hash & mask]; }
    const BucketType &bucketFor(uint64_t hash) const noexcept { return m_buckets[hash & mask]; }

    /// A free node, from pool (hash mod poolCount) or the next ones with wrap-around, in two
    /// rounds; null when every pool is empty. The node's fields are what it was left with.
    Node *allocateNode(uint64_t hash) noexcept
    {
        if (poolCount == 0)
            return nullptr;
        const uint64_t first = hash & (poolCount - 1); // poolCount is a power of two
        for (int round = 0; round < 2; ++round) {
            for (uint64_t i = 0; i < poolCount; ++i) {
                Pool &pool = m_pools[(first + i) & (poolCount - 1)];
                if (pool.free.load(std::memory_order_relaxed) == nullptr)
                    continue; // a look without the spin word: an empty pool is skipped cheaply
                SpinHold hold(pool);
                if (Node *node = pool.free.load(std::memory_order_relaxed)) {
                    pool.free.store(node->next, std::memory_order_relaxed);
                    return node;
                }
            }
        }
        return nullptr;
    }

    /// Gives a node back to the pool it came from (found from its address). Called after
    /// the bucket that held it has been released; the node's key and value are empty.
    static void returnNode(Node *node) noexcept
    {
        Pool &pool = *reinterpret_cast<Pool *>(reinterpret_cast<uintptr_t>(node) / sizeof(Pool) * sizeof(Pool));
        SpinHold hold(pool);
        node->next = pool.free.load(std::memory_order_relaxed);
        pool.free.store(node, std::memory_order_relaxed);
    }

    /// Every node of every pool, free or in use (for the stale-marking pass).
    template <class Visit>
    void forEachPoolNode(Visit &&visit) noexcept
    {
        for (uint64_t p = 0; p < poolCount; ++p)
            for (Node &node : m_pools[p].nodes)
                visit(node);
    }

private:
    class SpinHold
    {
    public:
        explicit SpinHold(Pool &pool) noexcept : m_pool(pool)
        {
            while (m_pool.spin.exchange(1, std::memory_order_acquire) != 0)
                platform::yieldThread();
        }
        ~SpinHold() { m_pool.spin.store(0, std::memory_order_release); }
        SpinHold(const SpinHold &) = delete;
        SpinHold &operator=(const SpinHold &) = delete;

    private:
        Pool &m_pool;
    };

    BucketTable(uint64_t bucketCount, BucketType *buckets, Pool *pools) noexcept
        : BucketTableBase(bucketCount, &destroyTable), m_buckets(buckets), m_pools(pools)
    {
        std::uninitialized_default_construct_n(m_buckets, bucketCount);
        std::uninitialized_default_construct_n(m_pools, poolCount);
        for (uint64_t p = 0; p < poolCount; ++p) {
            // Pushed in order, so the last node of a pool is handed out first.
            Pool &pool = m_pools[p];
            for (Node &node : pool.nodes) {
                node.next = pool.free.load(std::memory_order_relaxed);
                pool.free.store(&node, std::memory_order_relaxed);
            }
        }
    }

    static uintptr_t roundUp(uintptr_t value, uintptr_t multiple) noexcept
    {
        return (value + multiple - 1) / multiple * multiple;
    }

    static void destroyTable(BucketTableBase *base) noexcept
    {
        auto *table = static_cast<BucketTable *>(base);
        std::destroy_n(table->m_pools, table->poolCount);
        std::destroy_n(table->m_buckets, table->bucketCount);
        table->~BucketTable();
        Memory::deallocate(table);
    }

    BucketType *const m_buckets;
    Pool *const m_pools;
};

} // namespace ztg
