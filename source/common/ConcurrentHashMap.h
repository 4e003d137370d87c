#pragma once
// ConcurrentHashMap<Key, Value>: the library's concurrent hash map (row stores, column
// indexes, key sets, the session's timed requests).
//
// Key: CStringKey (copied by the map) or IntegerKey (HashMapKeys.h). Value: any default-
// constructible type that moves without throwing; the map owns what it stores and
// disposes of it by destroying it (a Ref<T> releases its reference, a unique_ptr deletes
// its record, a plain pointer or number is left alone). Disposal and key freeing always
// run after the bucket is released.
//
// Threads: any thread may call any operation at any time, except the destructor, which
// needs that no other thread uses the map (walks may still hold their table). Every
// operation holds at most one bucket at a time, only for its own steps, and calls no
// code of the caller while holding one, except the `accept` functions of nextMatching
// (read hold) and eraseIf (write hold). findLocked hands its write hold to the caller,
// until replaceLocked or the drop of the held entry.
//
// Finds without a hold: when Value is a plain word (trivially copyable, at most 8 bytes:
// numbers, raw pointers), find takes no hold. It reads the bucket's lock word, the entries
// (inline slots, then at most kUnheldSteps overflow nodes) and the value, then checks that
// the lock word is unchanged (every last release moves its version on, a growth keeps the
// old buckets held), and else reads again or takes the read hold, as it also does for a
// held bucket and a key kept on the heap (an eraser may free it). Every field such a find
// reads is written whole (RelaxedWord, relaxedStore). Other values (Ref<T>, unique_ptr,
// shared_ptr, texts) are read under the hold: their copy takes a reference or reads
// memory that an eraser may free meanwhile.
//
// Locks: one BucketLock per bucket. A growth holds every bucket of the old table; it is
// serialised by m_resizing, which the table lock also holds so that the table cannot be
// replaced under it. Lock order: table lock, then the resizing flag, then buckets in index
// order; pools' spin words are taken only for one push or pop, never while waiting.
// A thread that holds the table lock must not write into the map (its writes would wait
// for itself), and must not wait for a thread that is writing into it.
//
// Refused calls: find, insert, erase and walks answer false and change nothing. A missing
// memory block (first table or growth) throws BadAllocation ("bad allocation"); a failed
// growth leaves the map as it was.
//
// Growth: fourfold, only when an insertion needs an overflow node and every pool is empty
// (BucketTable.h, kNodesPerPool): a table holds at most kInlineSlots entries per bucket
// inline plus kNodesPerPool per two buckets in nodes before it grows.
//
// Walks (nextPair, nextMatching) keep their position in an IZTGTableIterator: first index
// the walk step (bucket order is the bit-reversed bucket index), second index the entry
// within the bucket (inline slots, then overflow nodes in list order), held state the
// table walked. A walk returns every entry that stays in the map during the walk at least
// once; only an entry that sat in the bucket under the cursor when the map grew may come
// twice. A walk never follows a link that another thread may have changed.
#include "IZTGTableIterator.h"
#include "common/BadAllocation.h"
#include "common/BucketTable.h"
#include "common/HashMapKeys.h"
#include "platform/CurrentThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ztg {

/// What find and nextPair hand out for a stored value: a copy, or for an owned record
/// (unique_ptr) a pointer to it that stays valid while the entry stays in the map.
template <class Value>
struct MapValueRead
{
    using Out = Value;
    static Out read(const Value &value) { return value; }
};

template <class T, class Deleter>
struct MapValueRead<std::unique_ptr<T, Deleter>>
{
    using Out = T *;
    static Out read(const std::unique_ptr<T, Deleter> &value) noexcept { return value.get(); }
};

// A short text key, its hash and a pointer-sized value in slot 0 share the bucket's lock
// line, so that a find of such an entry reads one line of the map.
static_assert(sizeof(BucketHead<CStringKey, void *>) + sizeof(BucketSlot<CStringKey, void *>) == kCacheLine);

template <class Key, class Value, class Memory = HeapMemory>
class ConcurrentHashMap
{
    static_assert(std::is_nothrow_move_constructible_v<Value> && std::is_nothrow_move_assignable_v<Value>);
    static_assert(std::is_default_constructible_v<Value>);

public:
    using Lookup = typename Key::Lookup;
    using KeyCopy = typename Key::Copy;
    using Out = typename MapValueRead<Value>::Out;

    /// An empty map of 4 buckets and 2 pools of kNodesPerPool overflow nodes.
    ConcurrentHashMap() : m_table(Table::allocateBuckets(kFirstBucketCount))
    {
        if (!m_table.load(std::memory_order_relaxed))
            throw BadAllocation();
    }

    /// Disposes of every entry and drops the map's table (walks may keep theirs).
    ~ConcurrentHashMap() { freeBuckets(*m_table.load(std::memory_order_acquire)); }

    ConcurrentHashMap(const ConcurrentHashMap &) = delete;
    ConcurrentHashMap &operator=(const ConcurrentHashMap &) = delete;

    static uint64_t hashKey(Lookup key) noexcept { return Key::hash(key); }

    /// True and the value when the key is present; out is untouched otherwise.
    bool find(Lookup key, Out &out) const
    {
        if constexpr (kFindsUnheld) {
            const typename Key::Probe probe = Key::probe(key);
            Value value{};
            const UnheldMatch match = findUnheld(probe, value);
            if (match == UnheldMatch::Yes)
                out = value;
            if (match != UnheldMatch::Unknown)
                return match == UnheldMatch::Yes;
            return findHeld(Key::hashOf(probe), key, out);
        }
        return findHeld(Key::hash(key), key, out);
    }

    /// What an operation runs when the caller gives it nothing to run.
    struct NoAction
    {
        template <class... Args>
        void operator()(Args &&...) const noexcept
        {
        }
    };

    /// Adds the entry; false, with the map and the given value unchanged, when the key is
    /// already present. An added entry is announced by onAdded (), run after the bucket is
    /// released and before the count includes the entry (it is counted even when onAdded
    /// throws).
    template <class V, class OnAdded = NoAction>
    bool insert(Lookup key, V &&value, OnAdded &&onAdded = {})
    {
        return put(key, std::forward<V>(value), nullptr, false, onAdded);
    }

    /// Adds the entry (true) or replaces the value of a present key (false). The replaced
    /// value is moved to *previous when given, else disposed of. A replacement made while
    /// a stale-marking cycle is pending marks the entry present. onAdded as for insert.
    template <class V, class OnAdded = NoAction>
    bool insertOrAssign(Lookup key, V &&value, Value *previous = nullptr, OnAdded &&onAdded = {})
    {
        return put(key, std::forward<V>(value), previous, true, onAdded);
    }

    /// Removes the entry of key (hash is hashKey (key)); true when one was removed. The
    /// removed value is moved to *removed when given, else disposed of.
    bool erase(uint64_t hash, Lookup key, Value *removed = nullptr)
    {
        return eraseIf(
            hash, key, [](const Value &) { return true; },
            [removed](Lookup, Value &&taken) {
                if (removed)
                    *removed = std::move(taken);
            });
    }

    /// Removes the entry of key when accept (const Value &), asked under the write hold,
    /// agrees; true when one was removed. Then, with the bucket released, onRemoved
    /// (stored key, Value &&) gets the entry before it is disposed of and uncounted (the
    /// count drops even when onRemoved throws).
    template <class Accept, class OnRemoved>
    bool eraseIf(uint64_t hash, Lookup key, Accept &&accept, OnRemoved &&onRemoved)
    {
        Value taken{};
        typename Key::Stored takenKey{};
        Node *freedNode = nullptr;
        {
            BucketGuard guard = holdForWrite(hash);
            if (!removeLocked(*guard.bucket, hash, key, accept, takenKey, taken, freedNode))
                return false;
        }
        if (freedNode)
            Table::returnNode(freedNode);
        const CountChange uncount{m_count, -1};
        onRemoved(Key::view(takenKey), std::move(taken));
        return true;
    }

    class HeldEntry; // see below

    /// Finds the entry of key under a write hold and keeps the hold when found (false
    /// otherwise, nothing held). Until the hold ends the caller must not wait for a thread
    /// that may need this bucket.
    HeldEntry findLocked(Lookup key)
    {
        const typename Key::Probe probe = Key::probe(key);
        const uint64_t hash = Key::hashOf(probe);
        BucketGuard guard = holdForWrite(hash);
        const EntryRef entry = findEntryLocked(*guard.bucket, hash, probe);
        if (!entry.value)
            return HeldEntry(BucketGuard(nullptr, nullptr, 0), {}, nullptr);
        const typename Key::Stored *storedKey = entry.node ? &entry.node->key : &guard.bucket->slots[entry.slot].key;
        return HeldEntry(std::move(guard), entry, storedKey);
    }

    /// Completes a successful findLocked: stores value in the held entry (no present mark),
    /// releases the bucket and returns the value it replaced.
    Value replaceLocked(HeldEntry &&held, Value value) noexcept
    {
        Value replaced = exchangeValue(*held.m_entry.value, std::move(value));
        held.m_guard.bucket->state += kCounterStep;
        held.m_guard.release();
        return replaced;
    }

    /// The next entry of a walk: a copy of its key and its value. False at the end, where
    /// the iterator drops its table and is cleared (the next call starts again).
    bool nextPair(KeyCopy &key, Out &value, IZTGTableIterator &iterator) const
    {
        return nextMatching(iterator, [&](Lookup entryKey, const Value &entryValue) {
            key = Key::copy(entryKey);
            value = MapValueRead<Value>::read(entryValue);
            return true;
        });
    }

    /// The walk step behind every walk: goes on to the next entry for which
    /// accept (key, const Value &) returns true, and leaves the iterator after it. accept
    /// runs under the bucket's read hold: it copies what the caller needs, and must not
    /// write into this map or wait for another thread.
    template <class Accept>
    bool nextMatching(IZTGTableIterator &iterator, Accept &&accept) const
    {
        if (!iterator.heldState)
            attachIterator(iterator, m_table.load(std::memory_order_acquire));
        const uint32_t me = platform::currentThreadId();
        for (;;) {
            Table *table = static_cast<Table *>(static_cast<BucketTableBase *>(iterator.heldState));
            const auto step = static_cast<uint32_t>(iterator.firstIndex);
            if (step >= table->bucketCount) {
                detachIterator(iterator);
                return false;
            }
            BucketType &bucket = table->bucket(table->bucketAtRank(step));
            if (!holdOnTable<false>(*table, bucket, me)) {
                moveWalkToCurrentTable(iterator, *table);
                continue;
            }
            BucketGuard guard(table, &bucket, me);
            const auto from = static_cast<uint32_t>(iterator.secondIndex);
            uint32_t position = 0;
            const unsigned count = inlineCount(bucket.state);
            for (unsigned i = 0; i < count; ++i, ++position) {
                if (position >= from && accept(Key::view(bucket.slots[i].key), std::as_const(bucket.slots[i].value))) {
                    iterator.secondIndex = static_cast<int32_t>(position + 1);
                    return true;
                }
            }
            for (const Node *node = bucket.overflow; node; node = node->next, ++position) {
                if (position >= from && accept(Key::view(node->key), std::as_const(node->value))) {
                    iterator.secondIndex = static_cast<int32_t>(position + 1);
                    return true;
                }
            }
            iterator.firstIndex = static_cast<int32_t>(step + 1);
            iterator.secondIndex = 0;
        }
    }

    /// To be called before erasing, from the map being walked, the entry that the walk's
    /// last step returned: the entry that the erase moves into its place (or that follows
    /// it) is then the next one the walk returns, not skipped.
    static void backUpCursor(IZTGTableIterator &iterator) noexcept
    {
        if (iterator.secondIndex > 0)
            --iterator.secondIndex;
    }

    /// Table lock: writers wait on every bucket until unlockAll, readers go on. A second
    /// thread waits until the holder has unlocked; the holder may lock again (each lock
    /// needs its unlock).
    void lockAll()
    {
        const uint32_t me = platform::currentThreadId();
        if (m_tableLockOwner.load(std::memory_order_relaxed) == me) {
            ++m_tableLockDepth;
            return;
        }
        uint32_t expected = kTableLockFree;
        while (!m_tableLockState.compare_exchange_weak(expected, kTableLockTaking, std::memory_order_acquire,
                                                       std::memory_order_relaxed)) {
            expected = kTableLockFree;
            platform::yieldThread();
        }
        m_tableLockOwner.store(me, std::memory_order_relaxed);
        takeResizingFlag(); // no growth while the table lock is held
        Table *table = m_table.load(std::memory_order_acquire);
        for (uint64_t b = 0; b < table->bucketCount; ++b) {
            while (!table->bucket(b).lock.tryBlockWriters(me))
                platform::yieldThread();
        }
        m_tableLockDepth = 1;
        m_tableLockState.store(kTableLockHeld, std::memory_order_release);
    }

    /// Releases one lockAll of the calling thread; false (and nothing done) when the
    /// calling thread does not hold the table lock.
    bool unlockAll()
    {
        if (m_tableLockOwner.load(std::memory_order_relaxed) != platform::currentThreadId())
            return false;
        if (--m_tableLockDepth > 0)
            return true;
        Table *table = m_table.load(std::memory_order_acquire);
        for (uint64_t b = 0; b < table->bucketCount; ++b)
            table->bucket(b).lock.unblockWriters();
        m_resizing.store(0, std::memory_order_release);
        m_tableLockOwner.store(0, std::memory_order_relaxed);
        m_tableLockState.store(kTableLockFree, std::memory_order_release);
        return true;
    }

    /// Starts a refresh cycle: clears every present mark (once per cycle). Takes no bucket
    /// hold; called by the thread that writes the map's refreshed entries.
    void markAllStale() noexcept
    {
        if (m_purgePending.exchange(true, std::memory_order_acq_rel))
            return;
        Table *table = m_table.load(std::memory_order_acquire);
        for (uint64_t b = 0; b < table->bucketCount; ++b)
            table->bucket(b).present.store(0, std::memory_order_relaxed);
        table->forEachPoolNode([](Node &node) { node.present.store(0, std::memory_order_relaxed); });
    }

    bool purgePending() const noexcept { return m_purgePending.load(std::memory_order_acquire); }

    /// Ends a refresh cycle: removes every entry that no insertOrAssign marked present
    /// since markAllStale, bucket by bucket under a write hold, and after each bucket's
    /// release calls onRemoved (key, Value &&) for each entry it removed, in removal order.
    /// Nothing happens when no cycle is pending.
    template <class OnRemoved>
    void purgeStale(OnRemoved &&onRemoved)
    {
        if (!m_purgePending.load(std::memory_order_acquire))
            return;
        const uint32_t me = platform::currentThreadId();
        std::vector<RemovedEntry> removed;
        IZTGTableIterator cursor; // walks the buckets in walk order, so a growth is no harm
        attachIterator(cursor, m_table.load(std::memory_order_acquire));
        for (;;) {
            Table *table = static_cast<Table *>(static_cast<BucketTableBase *>(cursor.heldState));
            const auto step = static_cast<uint32_t>(cursor.firstIndex);
            if (step >= table->bucketCount)
                break;
            BucketType &bucket = table->bucket(table->bucketAtRank(step));
            if (!holdOnTable<true>(*table, bucket, me)) {
                moveWalkToCurrentTable(cursor, *table);
                continue;
            }
            {
                BucketGuard guard(table, &bucket, me);
                purgeBucketLocked(bucket, removed);
            }
            for (RemovedEntry &entry : removed) {
                if (entry.node)
                    Table::returnNode(entry.node);
            }
            m_count.fetch_sub(removed.size(), std::memory_order_relaxed);
            std::vector<RemovedEntry> batch;
            batch.swap(removed);
            for (RemovedEntry &entry : batch)
                onRemoved(Key::view(entry.key), std::move(entry.value));
            cursor.firstIndex = static_cast<int32_t>(step + 1);
        }
        detachIterator(cursor);
        m_purgePending.store(false, std::memory_order_release);
    }

    /// Number of entries (exact when no other thread writes).
    std::size_t size() const noexcept { return m_count.load(std::memory_order_relaxed); }

    /// Number of buckets of the current table (4, then multiplied by 4 at each growth).
    uint64_t bucketCount() const noexcept { return m_table.load(std::memory_order_acquire)->bucketCount; }

private:
    using Table = BucketTable<Key, Value, Memory>;
    using BucketType = typename Table::BucketType;
    using Node = typename Table::Node;
    using NodeLink = RelaxedWord<Node *>;

    static constexpr uint64_t kFirstBucketCount = 4;
    static constexpr uint32_t kTableLockFree = 0, kTableLockTaking = 1, kTableLockHeld = 2;
    static constexpr uint32_t kOverflowBit = 64;
    static constexpr uint32_t kCounterStep = 128;

    static unsigned inlineCount(uint32_t state) noexcept { return state & 3u; }
    static uint32_t validBit(unsigned slot) noexcept { return 4u << slot; }

    static constexpr bool kFindsUnheld = kIsRelaxedWord<Value> && std::is_same_v<Out, Value>;
    static constexpr unsigned kUnheldAttempts = 2;
    static constexpr unsigned kUnheldSteps = 16; // overflow nodes; a stale link may loop

    UnheldMatch findUnheld(const typename Key::Probe &probe, Value &value) const noexcept
    {
        const uint64_t hash = Key::hashOf(probe);
        for (unsigned attempt = 0; attempt < kUnheldAttempts; ++attempt) {
            const Table &table = *m_table.load(std::memory_order_acquire);
            const BucketType &bucket = table.bucketFor(hash);
            prefetchForLookup(bucket);
            const uint32_t seen = bucket.lock.version();
            if (BucketLock::isHeld(seen))
                return UnheldMatch::Unknown;
            const UnheldMatch match = scanUnheld(bucket, hash, probe, value);
            if (bucket.lock.unchangedSince(seen))
                return match;
        }
        return UnheldMatch::Unknown;
    }

    // What a bucket read without a hold says of the probed key; Yes puts the value read in value.
    static UnheldMatch scanUnheld(const BucketType &bucket, uint64_t hash, const typename Key::Probe &probe,
                                  Value &value) noexcept
    {
        const unsigned count = inlineCount(bucket.state);
        for (unsigned i = 0; i < count; ++i) {
            const UnheldMatch match = matchUnheld(bucket.slots[i], hash, probe, value);
            if (match != UnheldMatch::No)
                return match;
        }
        const Node *node = bucket.overflow;
        for (unsigned steps = 0; node; node = node->next) {
            if (++steps > kUnheldSteps)
                return UnheldMatch::Unknown;
            const UnheldMatch match = matchUnheld(*node, hash, probe, value);
            if (match != UnheldMatch::No)
                return match;
        }
        return UnheldMatch::No;
    }

    template <class Entry>
    static UnheldMatch matchUnheld(const Entry &entry, uint64_t hash, const typename Key::Probe &probe,
                                   Value &value) noexcept
    {
        if (entry.hash != hash)
            return UnheldMatch::No;
        const UnheldMatch match = Key::matchesUnheld(entry.key, probe);
        if (match == UnheldMatch::Yes)
            value = relaxedLoad(entry.value);
        return match;
    }

    bool findHeld(uint64_t hash, Lookup key, Out &out) const
    {
        BucketGuard guard = holdForRead(hash);
        BucketType &bucket = *guard.bucket;
        const unsigned count = inlineCount(bucket.state);
        for (unsigned i = 0; i < count; ++i) {
            if (bucket.slots[i].hash == hash && Key::equals(bucket.slots[i].key, key)) {
                out = MapValueRead<Value>::read(bucket.slots[i].value);
                return true;
            }
        }
        for (const Node *node = bucket.overflow; node; node = node->next) {
            if (node->hash == hash && Key::equals(node->key, key)) {
                out = MapValueRead<Value>::read(node->value);
                return true;
            }
        }
        return false;
    }


    /// One hold of one bucket, released on scope exit.
    struct BucketGuard
    {
        BucketGuard(Table *of, BucketType *held, uint32_t owner) noexcept : table(of), bucket(held), me(owner) {}
        BucketGuard(BucketGuard &&other) noexcept
            : table(other.table), bucket(std::exchange(other.bucket, nullptr)), me(other.me)
        {
        }
        BucketGuard(const BucketGuard &) = delete;
        BucketGuard &operator=(const BucketGuard &) = delete;
        ~BucketGuard() { release(); }

        void release() noexcept
        {
            if (bucket)
                std::exchange(bucket, nullptr)->lock.release(me);
        }

        Table *table; // the table the bucket belongs to
        BucketType *bucket;
        uint32_t me;
    };

    /// Where an entry sits in its held bucket: an inline slot, or a node.
    struct EntryRef
    {
        Value *value = nullptr;
        Node *node = nullptr;
        unsigned slot = 0;
    };

public:
    /// An entry found by findLocked, with its bucket still held for writing: the hold ends
    /// with replaceLocked, or when the object is dropped. Belongs to the finding thread.
    class HeldEntry
    {
    public:
        HeldEntry(HeldEntry &&) noexcept = default;
        HeldEntry &operator=(HeldEntry &&) = delete;

        explicit operator bool() const noexcept { return m_entry.value != nullptr; }
        Lookup key() const noexcept { return Key::view(*m_key); }
        const Value &value() const noexcept { return *m_entry.value; }

    private:
        friend class ConcurrentHashMap;
        HeldEntry(BucketGuard &&guard, EntryRef entry, const typename Key::Stored *key) noexcept
            : m_guard(std::move(guard)), m_entry(entry), m_key(key)
        {
        }

        BucketGuard m_guard;
        EntryRef m_entry;
        const typename Key::Stored *m_key;
    };

private:
    // Each attempt reads the table pointer afresh, so a thread waiting on a bucket that a
    // growth holds goes on in the new table once it is published. A table that is still
    // current after the bucket was taken cannot be retired while the hold lasts (the
    // growth waits for every bucket); the check matters for a re-entrant hold.
    template <bool Write>
    BucketGuard lockBucket(uint64_t hash) const noexcept
    {
        const uint32_t me = platform::currentThreadId();
        for (;;) {
            Table *table = m_table.load(std::memory_order_acquire);
            BucketType &bucket = table->bucketFor(hash);
            prefetchForLookup(bucket);
            if (Write ? bucket.lock.tryWrite(me) : bucket.lock.tryRead(me)) {
                if (table == m_table.load(std::memory_order_relaxed)) [[likely]]
                    return BucketGuard(table, &bucket, me);
                bucket.lock.release(me);
            }
            platform::yieldThread();
        }
    }

    // The lock's swap orders every later load after it, so what the lookup reads beyond
    // the lock's line would be one more miss in a row: the bucket's second line is sent
    // for first. The pool of the bucket's overflow nodes is not: only a few lookups go on
    // into the nodes, while sending for its two lines costs every lookup a dozen
    // instructions and keeps a pool area nearly half the size of the buckets in the caches.
    static void prefetchForLookup(const BucketType &bucket) noexcept
    {
        if constexpr (sizeof(BucketType) > kCacheLine)
            __builtin_prefetch(reinterpret_cast<const char *>(&bucket) + kCacheLine);
    }

    BucketGuard holdForRead(uint64_t hash) const noexcept { return lockBucket<false>(hash); }
    BucketGuard holdForWrite(uint64_t hash) const noexcept { return lockBucket<true>(hash); }

    // A walk's hold on a bucket of the table it walks; false, holding nothing, once that
    // table has been replaced by a growth.
    template <bool Write>
    bool holdOnTable(Table &table, BucketType &bucket, uint32_t me) const noexcept
    {
        for (;;) {
            if (&table != m_table.load(std::memory_order_acquire))
                return false;
            if (Write ? bucket.lock.tryWrite(me) : bucket.lock.tryRead(me)) {
                if (&table == m_table.load(std::memory_order_relaxed))
                    return true;
                bucket.lock.release(me);
                return false;
            }
            platform::yieldThread();
        }
    }

    // The entries of the old bucket at walk step s went to the grown table's steps
    // s << k .. (s + 1) << k - 1 (k = 2 per growth), and those of earlier steps to earlier
    // ones: the walk goes on at the first of them, at the start of the bucket.
    void moveWalkToCurrentTable(IZTGTableIterator &iterator, const Table &retired) const
    {
        Table *current = m_table.load(std::memory_order_acquire);
        const auto step = static_cast<uint64_t>(static_cast<uint32_t>(iterator.firstIndex));
        iterator.firstIndex = static_cast<int32_t>(step << (current->bits - retired.bits));
        iterator.secondIndex = 0;
        attachIterator(iterator, current);
    }

    static void attachIterator(IZTGTableIterator &iterator, Table *table) noexcept
    {
        BucketTableBase *held = static_cast<BucketTableBase *>(iterator.heldState);
        if (held == table)
            return;
        table->addRef();
        iterator.heldState = static_cast<BucketTableBase *>(table);
        iterator.copyHook = &iteratorAddRefTable;
        iterator.releaseHook = &iteratorReleaseTable;
        if (held)
            held->release();
    }

    static void detachIterator(IZTGTableIterator &iterator) noexcept
    {
        BucketTableBase *held = static_cast<BucketTableBase *>(iterator.heldState);
        iterator.firstIndex = 0;
        iterator.secondIndex = 0;
        iterator.position = nullptr;
        iterator.heldState = nullptr;
        iterator.copyHook = nullptr;
        iterator.releaseHook = nullptr;
        if (held)
            held->release();
    }

    // Adds delta to the count when it goes out of scope, so also when a callback throws.
    struct CountChange
    {
        std::atomic<std::size_t> &count;
        int delta;
        ~CountChange() { count.fetch_add(static_cast<std::size_t>(delta), std::memory_order_relaxed); }
    };

    template <class V, class OnAdded>
    bool put(Lookup key, V &&value, Value *previous, bool assign, OnAdded &onAdded)
    {
        const typename Key::Probe probe = Key::probe(key);
        const uint64_t hash = Key::hashOf(probe);
        for (;;) {
            Value replaced{};
            Table *seen = nullptr;
            {
                BucketGuard guard = holdForWrite(hash);
                BucketType &bucket = *guard.bucket;
                if (const EntryRef entry = findEntryLocked(bucket, hash, probe); entry.value) {
                    if (!assign)
                        return false;
                    replaced = exchangeValue(*entry.value, Value(std::forward<V>(value)));
                    bucket.state += kCounterStep;
                    markPresentLocked(bucket, entry);
                    guard.release();
                    if (previous)
                        *previous = std::move(replaced);
                    return false;
                }
                seen = guard.table;
                if (addLocked(*seen, bucket, hash, key, std::forward<V>(value), assign)) {
                    guard.release();
                    const CountChange counted{m_count, 1};
                    onAdded();
                    return true;
                }
            }
            if (!rehash(seen))
                throw BadAllocation();
        }
    }

    // Every store into a stored value: whole for a value that finds read without a hold.
    static void writeValue(Value &to, Value &&from) noexcept
    {
        if constexpr (kFindsUnheld)
            relaxedStore(to, from);
        else
            to = std::move(from);
    }

    static Value exchangeValue(Value &to, Value &&from) noexcept
    {
        Value old = std::move(to);
        writeValue(to, std::move(from));
        return old;
    }

    // The key comes as its probe, made in the pass that hashed it, so that a short text
    // is compared as two words.
    static EntryRef findEntryLocked(BucketType &bucket, uint64_t hash, const typename Key::Probe &probe) noexcept
    {
        const unsigned count = inlineCount(bucket.state);
        for (unsigned i = 0; i < count; ++i)
            if (bucket.slots[i].hash == hash && Key::equalsProbe(bucket.slots[i].key, probe))
                return {&bucket.slots[i].value, nullptr, i};
        for (Node *node = bucket.overflow; node; node = node->next)
            if (node->hash == hash && Key::equalsProbe(node->key, probe))
                return {&node->value, node, 0};
        return {};
    }

    // Marks the entry present when a refresh cycle is pending.
    void markPresentLocked(BucketType &bucket, const EntryRef &entry) noexcept
    {
        if (!m_purgePending.load(std::memory_order_relaxed))
            return;
        if (entry.node)
            entry.node->present.store(1, std::memory_order_relaxed);
        else
            bucket.present.fetch_or(1u << entry.slot, std::memory_order_relaxed);
    }

    // Adds an absent key to its held bucket: into the next inline slot, else into a node
    // at the front of the overflow list. False when no node is free (the map must grow).
    template <class V>
    bool addLocked(Table &table, BucketType &bucket, uint64_t hash, Lookup key, V &&value, bool mark)
    {
        const bool present = mark && m_purgePending.load(std::memory_order_relaxed);
        const unsigned count = inlineCount(bucket.state);
        if (count < kInlineSlots) {
            Value stored(std::forward<V>(value));
            bucket.slots[count].key = Key::store(key);
            bucket.slots[count].hash = hash;
            writeValue(bucket.slots[count].value, std::move(stored));
            bucket.state = (bucket.state | validBit(count)) + kCounterStep + 1;
            if (present)
                bucket.present.fetch_or(1u << count, std::memory_order_relaxed);
            return true;
        }
        Node *node = table.allocateNode(hash);
        if (!node)
            return false;
        try {
            Value stored(std::forward<V>(value));
            node->key = Key::store(key);
            writeValue(node->value, std::move(stored));
        } catch (...) {
            Table::returnNode(node);
            throw;
        }
        node->hash = hash;
        node->present.store(present ? 1 : 0, std::memory_order_relaxed);
        node->next = bucket.overflow;
        bucket.overflow = node;
        bucket.state = (bucket.state | kOverflowBit) + kCounterStep;
        return true;
    }

    // Takes the entry of key out of its held bucket. A vacated inline slot is refilled
    // from the head of the overflow list, else from the last inline slot, so the inline
    // slots below the count stay occupied. The unlinked node (if any) is handed back for
    // its return to the pool after the release.
    template <class Accept>
    bool removeLocked(BucketType &bucket, uint64_t hash, Lookup key, Accept &accept, typename Key::Stored &takenKey,
                      Value &taken, Node *&freedNode)
    {
        const unsigned count = inlineCount(bucket.state);
        for (unsigned i = 0; i < count; ++i) {
            if (bucket.slots[i].hash != hash || !Key::equals(bucket.slots[i].key, key))
                continue;
            if (!accept(std::as_const(bucket.slots[i].value)))
                return false;
            takenKey = std::move(bucket.slots[i].key);
            taken = std::move(bucket.slots[i].value);
            freedNode = refillSlotLocked(bucket, i);
            return true;
        }
        for (NodeLink *link = &bucket.overflow; *link; link = &(*link)->next) {
            Node *node = *link;
            if (node->hash != hash || !Key::equals(node->key, key))
                continue;
            if (!accept(std::as_const(node->value)))
                return false;
            takenKey = std::move(node->key);
            taken = std::move(node->value);
            unlinkNodeLocked(bucket, link);
            freedNode = node;
            return true;
        }
        return false;
    }

    // Fills the inline slot that was just emptied: from the head of the overflow list
    // (whose node is returned, to go back to its pool after the release), else from the
    // last inline slot, so the slots below the count stay occupied.
    static Node *refillSlotLocked(BucketType &bucket, unsigned slot) noexcept
    {
        const uint32_t state = bucket.state;
        if (Node *head = bucket.overflow) {
            moveNodeIntoSlot(bucket, slot, *head);
            bucket.overflow = head->next;
            bucket.state = (state + 3 * kCounterStep) & ~(bucket.overflow ? 0u : kOverflowBit);
            return head;
        }
        const unsigned last = inlineCount(state) - 1;
        if (slot != last)
            moveSlot(bucket, last, slot);
        bucket.state = (state & ~validBit(last)) + kCounterStep - 1;
        return nullptr;
    }

    static void unlinkNodeLocked(BucketType &bucket, NodeLink *link) noexcept
    {
        *link = (*link)->next;
        bucket.state = (bucket.state + kCounterStep) & ~(bucket.overflow ? 0u : kOverflowBit);
    }

    struct RemovedEntry
    {
        typename Key::Stored key;
        Value value;
        Node *node; // to go back to its pool after the release, or null
    };

    // Takes out every entry of the held bucket that is not marked present. A vacated
    // inline slot is refilled as by an erase (overflow head first, else the last slot),
    // and the entry moved in is examined in its turn.
    void purgeBucketLocked(BucketType &bucket, std::vector<RemovedEntry> &removed)
    {
        unsigned i = 0;
        while (i < inlineCount(bucket.state)) {
            if ((bucket.present.load(std::memory_order_relaxed) >> i & 1u) != 0) {
                ++i;
                continue;
            }
            RemovedEntry entry{std::move(bucket.slots[i].key), std::move(bucket.slots[i].value), nullptr};
            entry.node = refillSlotLocked(bucket, i);
            removed.push_back(std::move(entry));
        }
        for (NodeLink *link = &bucket.overflow; *link;) {
            Node *node = *link;
            if (node->present.load(std::memory_order_relaxed) == 1) {
                link = &node->next;
                continue;
            }
            removed.push_back({std::move(node->key), std::move(node->value), node});
            unlinkNodeLocked(bucket, link);
        }
    }

    static void moveNodeIntoSlot(BucketType &bucket, unsigned slot, Node &node) noexcept
    {
        bucket.slots[slot].key = std::move(node.key);
        bucket.slots[slot].hash = node.hash;
        writeValue(bucket.slots[slot].value, std::move(node.value));
        setPresentBit(bucket, slot, node.present.load(std::memory_order_relaxed) == 1);
    }

    static void moveSlot(BucketType &bucket, unsigned from, unsigned to) noexcept
    {
        bucket.slots[to].key = std::move(bucket.slots[from].key);
        bucket.slots[to].hash = bucket.slots[from].hash;
        writeValue(bucket.slots[to].value, std::move(bucket.slots[from].value));
        setPresentBit(bucket, to, (bucket.present.load(std::memory_order_relaxed) >> from & 1u) != 0);
    }

    static void setPresentBit(BucketType &bucket, unsigned slot, bool present) noexcept
    {
        if (present)
            bucket.present.fetch_or(1u << slot, std::memory_order_relaxed);
        else
            bucket.present.fetch_and(~(1u << slot), std::memory_order_relaxed);
    }

    void takeResizingFlag() noexcept
    {
        while (m_resizing.exchange(1, std::memory_order_acquire) != 0)
            platform::yieldThread();
    }

    // Grows the map to four times the buckets, unless the table seen full has already been
    // replaced (by another thread's growth), in which case the caller just retries.
    // False only when no memory was available for the new table.
    bool rehash(Table *seenFull)
    {
        if (m_resizing.exchange(1, std::memory_order_acquire) != 0) {
            while (m_resizing.load(std::memory_order_acquire) != 0)
                platform::yieldThread();
            return true;
        }
        Table *old = m_table.load(std::memory_order_acquire);
        if (old != seenFull) {
            m_resizing.store(0, std::memory_order_release);
            return true;
        }
        const uint32_t me = platform::currentThreadId();
        for (uint64_t b = 0; b < old->bucketCount; ++b) {
            while (!old->bucket(b).lock.tryWhole(me))
                platform::yieldThread();
        }
        Table *grown = Table::allocateBuckets(old->bucketCount * 4);
        if (!grown) {
            for (uint64_t b = 0; b < old->bucketCount; ++b)
                old->bucket(b).lock.releaseWhole(me);
            m_resizing.store(0, std::memory_order_release);
            return false;
        }
        for (uint64_t b = 0; b < old->bucketCount; ++b)
            moveBucket(old->bucket(b), *grown);
        grown->m_replaced = old; // takes over the map's reference on the old table
        m_table.store(grown, std::memory_order_release);
        m_resizing.store(0, std::memory_order_release);
        // The old table's buckets stay held: every thread that still reaches one of them
        // waits, reads the new table pointer and goes on there.
        return true;
    }

    // Moves one bucket's entries, inline slots first, then nodes in list order, into the
    // grown table. The entries of one old bucket spread over four new buckets that no
    // other old bucket feeds, so the new table never needs more nodes than the old one.
    static void moveBucket(BucketType &from, Table &to) noexcept
    {
        const unsigned count = inlineCount(from.state);
        const uint32_t present = from.present.load(std::memory_order_relaxed);
        for (unsigned i = 0; i < count; ++i)
            moveEntry(to, from.slots[i].hash, from.slots[i].key, from.slots[i].value, (present >> i & 1u) != 0);
        for (Node *node = from.overflow; node; node = node->next)
            moveEntry(to, node->hash, node->key, node->value, node->present.load(std::memory_order_relaxed) == 1);
    }

    static void moveEntry(Table &to, uint64_t hash, typename Key::Stored &key, Value &value, bool present) noexcept
    {
        BucketType &bucket = to.bucketFor(hash);
        const unsigned count = inlineCount(bucket.state);
        if (count < kInlineSlots) {
            bucket.slots[count].key = std::move(key);
            bucket.slots[count].hash = hash;
            writeValue(bucket.slots[count].value, std::move(value));
            setPresentBit(bucket, count, present);
            bucket.state = (bucket.state | validBit(count)) + 1;
            return;
        }
        Node *node = to.allocateNode(hash);
        if (!node) [[unlikely]]
            std::terminate(); // never: see moveBucket
        node->key = std::move(key);
        node->hash = hash;
        writeValue(node->value, std::move(value));
        node->present.store(present ? 1 : 0, std::memory_order_relaxed);
        node->next = bucket.overflow;
        bucket.overflow = node;
        bucket.state |= kOverflowBit;
    }

    // Disposes of every entry, then drops the map's reference on the table.
    static void freeBuckets(Table &table) noexcept
    {
        for (uint64_t b = 0; b < table.bucketCount; ++b)
            clearBucket(table.bucket(b));
        table.release();
    }

    static void clearBucket(BucketType &bucket) noexcept
    {
        for (unsigned i = 0; i < inlineCount(bucket.state); ++i) {
            bucket.slots[i].key = {};
            bucket.slots[i].value = Value{};
        }
        for (Node *node = bucket.overflow; node; node = node->next) {
            node->key = {};
            node->value = Value{};
        }
        bucket.overflow = nullptr;
        bucket.state = 0;
    }

    // Read by every operation, written only by a growth.
    std::atomic<Table *> m_table;
    std::atomic<uint32_t> m_resizing{0};
    std::atomic<uint32_t> m_tableLockState{kTableLockFree};
    std::atomic<bool> m_purgePending{false};
    std::atomic<uint32_t> m_tableLockOwner{0};
    uint32_t m_tableLockDepth = 0; // the table lock holder's
    // Changed by every insertion and removal: kept off the read-mostly line above.
    alignas(64) std::atomic<std::size_t> m_count{0};
};

} // namespace ztg
