#pragma once
// The two key kinds of ConcurrentHashMap.
//  - CStringKey: a zero-terminated text. The map keeps its own copy of every key (made on
//    insertion, freed with the entry); two keys are equal when their bytes are. Hashed
//    with hashText.
//  - IntegerKey: a 64-bit number (object addresses among others); the key is its own hash.
// Each kind says what callers pass (Lookup), what a slot keeps (Stored) and what a walk
// hands out (Copy).
#include "common/BadAllocation.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace ztg {

/// Boost's hash_range over the bytes before the terminating zero, each taken as a signed
/// 8-bit value, with the 64-bit hash_combine. The empty text hashes to 0.
inline uint64_t hashText(const char *text) noexcept
{
    constexpr uint64_t kM = 0xc6a4a7935bd1e995ULL;
    uint64_t hash = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*p)));
        k *= kM;
        k ^= k >> 47;
        k *= kM;
        hash ^= k;
        hash *= kM;
        hash += 0xe6546b64ULL;
    }
    return hash;
}

struct CStringKey
{
    using Lookup = const char *;
    using Stored = std::unique_ptr<char[]>;
    using Copy = std::string;

    static uint64_t hash(Lookup key) noexcept { return hashText(key); }
    static bool equals(const Stored &stored, Lookup key) noexcept { return std::strcmp(stored.get(), key) == 0; }
    static Lookup view(const Stored &stored) noexcept { return stored.get(); }
    static Copy copy(Lookup key) { return Copy(key); }

    /// The map's own copy; throws BadAllocation when memory is exhausted.
    static Stored store(Lookup key)
    {
        const std::size_t size = std::strlen(key) + 1;
        Stored copy(new (std::nothrow) char[size]);
        if (!copy)
            throw BadAllocation();
        std::memcpy(copy.get(), key, size);
        return copy;
    }
};

struct IntegerKey
{
    using Lookup = uint64_t;
    using Stored = uint64_t;
    using Copy = uint64_t;

    static uint64_t hash(Lookup key) noexcept { return key; }
    static bool equals(Stored stored, Lookup key) noexcept { return stored == key; }
    static Lookup view(Stored stored) noexcept { return stored; }
    static Copy copy(Lookup key) noexcept { return key; }
    static Stored store(Lookup key) noexcept { return key; }
};

} // namespace ztg
