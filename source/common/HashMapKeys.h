#pragma once
// The two key kinds of ConcurrentHashMap.
//  - CStringKey: a zero-terminated text. The map keeps its own copy of every key (made on
//    insertion, freed with the entry); two keys are equal when their bytes are. Hashed
//    with hashText.
//  - IntegerKey: a 64-bit number (object addresses among others); the key is its own hash.
// Each kind says what callers pass (Lookup), what a slot keeps (Stored) and what a walk
// hands out (Copy), and how a lookup compares a stored key: the key is made ready once
// (Probe: its hash and, for a text, its stored image) and compared by matchesUnheld, which
// reads the stored key only through whole relaxed words (a find that holds no bucket), or
// by equalsProbe (under the hold). A kind that hashes otherwise gives its probe the same
// hash.
#include "common/BadAllocation.h"
#include "common/RelaxedWord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ztg {

inline constexpr uint64_t kHashMultiplier = 0xc6a4a7935bd1e995ULL;

/// The first half of Boost's 64-bit hash_combine step: k's own mixing.
constexpr uint64_t mixHashWord(uint64_t k) noexcept
{
    k *= kHashMultiplier;
    k ^= k >> 47;
    return k * kHashMultiplier;
}

/// The second half: the mixed word folded into the running hash.
constexpr uint64_t hashCombineMixed(uint64_t hash, uint64_t mixed) noexcept
{
    hash ^= mixed;
    hash *= kHashMultiplier;
    return hash + 0xe6546b64ULL;
}

/// Boost's 64-bit hash_combine step: mixes k into the running hash.
constexpr uint64_t hashCombineStep(uint64_t hash, uint64_t k) noexcept
{
    return hashCombineMixed(hash, mixHashWord(k));
}

/// mixHashWord of each byte taken as a signed 8-bit value, indexed by the byte's unsigned
/// value: a text's hash then costs one multiply a byte, and the index needs no offset.
inline constexpr auto kByteMixes = [] {
    struct Mixes
    {
        uint64_t of[256];
    } mixes{};
    for (int byte = 0; byte < 256; ++byte)
        mixes.of[byte] = mixHashWord(static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(byte))));
    return mixes;
}();

/// hashCombineStep of one byte, taken as a signed 8-bit value.
inline uint64_t hashCombineByte(uint64_t hash, char byte) noexcept
{
    return hashCombineMixed(hash, kByteMixes.of[static_cast<unsigned char>(byte)]);
}

/// Boost's hash_range over the bytes before the terminating zero, each taken as a signed
/// 8-bit value, with the 64-bit hash_combine. The empty text hashes to 0.
inline uint64_t hashText(const char *text) noexcept
{
    uint64_t hash = 0;
    for (const char *p = text; *p != '\0'; ++p)
        hash = hashCombineByte(hash, *p);
    return hash;
}

/// A text key made ready, in one pass, for finds that hold no bucket: its hash and, for a
/// text of up to 15 bytes, the two words an inline StoredText of it holds (the bytes, then
/// zeros), so that comparing a stored key is comparing two words.
struct TextProbe
{
    const char *text;
    uint64_t hash;
    uint64_t image[2];
    bool fitsInline;
};

inline TextProbe probeText(const char *text) noexcept
{
    // The first 15 bytes are copied as they are hashed; the rest, if any, only hashed.
    unsigned char bytes[16] = {};
    uint64_t hash = 0;
    std::size_t length = 0;
    for (; length < sizeof bytes - 1 && text[length] != '\0'; ++length) {
        bytes[length] = static_cast<unsigned char>(text[length]);
        hash = hashCombineByte(hash, text[length]);
    }
    const bool fitsInline = text[length] == '\0';
    for (const char *p = text + length; *p != '\0'; ++p)
        hash = hashCombineByte(hash, *p);
    TextProbe probe{text, hash, {}, fitsInline};
    std::memcpy(probe.image, bytes, sizeof bytes); // a longer text's image is never compared
    return probe;
}

/// What a compare made without the bucket's hold can tell.
enum class UnheldMatch
{
    No,
    Yes,
    Unknown // only a compare under the hold can tell
};

/// The map's copy of a text key. Texts of up to 15 bytes (row ids, offer and order ids)
/// sit in the slot itself, so a lookup compares them without touching another cache line;
/// longer ones are copied to the heap. The last byte tells which: 0 inline (it is then
/// also the terminating zero of a 15-byte text), 1 heap. A move writes both words whole
/// (relaxed atomic), since a find without a hold may be reading them.
class StoredText
{
public:
    StoredText() noexcept = default;
    StoredText(StoredText &&other) noexcept { takeWords(other); }
    StoredText &operator=(StoredText &&other) noexcept
    {
        if (this != &other) {
            freeHeap();
            takeWords(other);
        }
        return *this;
    }
    StoredText(const StoredText &) = delete;
    StoredText &operator=(const StoredText &) = delete;
    ~StoredText() { freeHeap(); }

    /// A copy of text; throws BadAllocation when a long text finds no memory.
    static StoredText of(const char *text)
    {
        StoredText stored;
        const std::size_t size = std::strlen(text) + 1;
        if (size <= sizeof stored.m_words) {
            std::memcpy(stored.m_words, text, size);
            return stored;
        }
        char *heap = static_cast<char *>(std::malloc(size));
        if (!heap)
            throw BadAllocation();
        std::memcpy(heap, text, size);
        std::memcpy(stored.m_words, &heap, sizeof heap);
        reinterpret_cast<char *>(stored.m_words)[kFlag] = 1;
        return stored;
    }

    const char *get() const noexcept { return isHeap() ? heapText() : bytes(); }
    bool isInline() const noexcept { return !isHeap(); }

    /// True when text has the same bytes. An inline text is compared byte by byte, so the
    /// compare reads no byte past this object (a wide compare would touch the next line).
    bool equals(const char *text) const noexcept
    {
        if (isHeap())
            return std::strcmp(heapText(), text) == 0;
        for (const char *mine = bytes();; ++mine, ++text) {
            if (*mine != *text)
                return false;
            if (*mine == '\0')
                return true;
        }
    }

    /// The compare of a find that holds no bucket: on a copy of the two words (a torn copy
    /// is caught by the find's version check). A heap text is not followed, since an eraser
    /// may free it meanwhile. An inline text is zero after its end, as the probe's image.
    UnheldMatch matchesUnheld(const TextProbe &probe) const noexcept
    {
        const uint64_t words[2] = {relaxedLoad(m_words[0]), relaxedLoad(m_words[1])};
        if (reinterpret_cast<const char *>(words)[kFlag] != 0)
            return UnheldMatch::Unknown;
        const bool same = probe.fitsInline && words[0] == probe.image[0] && words[1] == probe.image[1];
        return same ? UnheldMatch::Yes : UnheldMatch::No;
    }

private:
    static constexpr std::size_t kFlag = 15;

    const char *bytes() const noexcept { return reinterpret_cast<const char *>(m_words); }
    bool isHeap() const noexcept { return bytes()[kFlag] != 0; }
    char *heapText() const noexcept
    {
        char *heap = nullptr;
        std::memcpy(&heap, m_words, sizeof heap);
        return heap;
    }
    void takeWords(StoredText &other) noexcept
    {
        for (std::size_t i = 0; i < 2; ++i) {
            relaxedStore(m_words[i], relaxedLoad(other.m_words[i]));
            relaxedStore(other.m_words[i], uint64_t{0});
        }
    }
    void freeHeap() noexcept
    {
        if (isHeap())
            std::free(heapText());
    }

    uint64_t m_words[2] = {}; // the text's bytes, or the heap pointer and the flag
};

struct CStringKey
{
    using Lookup = const char *;
    using Stored = StoredText;
    using Copy = std::string;

    using Probe = TextProbe;

    static uint64_t hash(Lookup key) noexcept { return hashText(key); }
    static Probe probe(Lookup key) noexcept { return probeText(key); }
    static uint64_t hashOf(const Probe &probe) noexcept { return probe.hash; }
    static bool equals(const Stored &stored, Lookup key) noexcept { return stored.equals(key); }
    static UnheldMatch matchesUnheld(const Stored &stored, const Probe &probe) noexcept
    {
        return stored.matchesUnheld(probe);
    }
    /// equals, under the hold, for a key made ready as a probe.
    static bool equalsProbe(const Stored &stored, const Probe &probe) noexcept
    {
        const UnheldMatch match = stored.matchesUnheld(probe);
        return match == UnheldMatch::Unknown ? stored.equals(probe.text) : match == UnheldMatch::Yes;
    }
    static Lookup view(const Stored &stored) noexcept { return stored.get(); }
    static Copy copy(Lookup key) { return Copy(key); }
    /// The map's own copy; throws BadAllocation when memory is exhausted.
    static Stored store(Lookup key) { return StoredText::of(key); }
};

struct IntegerKey
{
    using Lookup = uint64_t;
    using Stored = RelaxedWord<uint64_t>;
    using Copy = uint64_t;

    using Probe = uint64_t;

    static uint64_t hash(Lookup key) noexcept { return key; }
    static Probe probe(Lookup key) noexcept { return key; }
    static uint64_t hashOf(Probe probe) noexcept { return probe; }
    static bool equals(Stored stored, Lookup key) noexcept { return stored == key; }
    static bool equalsProbe(Stored stored, Probe key) noexcept { return stored == key; }
    static UnheldMatch matchesUnheld(Stored stored, Probe key) noexcept
    {
        return stored == key ? UnheldMatch::Yes : UnheldMatch::No;
    }
    static Lookup view(Stored stored) noexcept { return stored; }
    static Copy copy(Lookup key) noexcept { return key; }
    static Stored store(Lookup key) noexcept { return key; }
};

} // namespace ztg
