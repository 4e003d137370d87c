/*
 * Decodes a TZif file or a POSIX rule into a sorted list of transitions with an offset for each,
 * and answers offset and wall-clock queries from them. parse reads the fields strictly in file
 * order through Reader, and a failed read or check gives up the whole zone. offsetAt and
 * nextChangeAfter search the transitions and pass to the rule where the list ends; toUtc walks
 * forward using both.
 */
#include "platform/ZoneInfo.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ztg::platform {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr int64_t kMaxOffset = 26 * 3600; // no zone's offset reaches a day and two hours

// A bounds-checked reader of the big-endian fields of a TZif file.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool skip(std::size_t count)
    {
        // m_at never passes the size, so the subtraction cannot wrap, whereas m_at + count could.
        if (count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }
    bool read(std::size_t width, int64_t &value)
    {
        if (width > m_bytes.size() - m_at)
            return false;
        uint64_t bits = 0;
        for (std::size_t i = 0; i < width; ++i)
            bits = bits << 8 | static_cast<unsigned char>(m_bytes[m_at++]);
        // The four bytes FF FF B9 B0 become -18000, five hours west, rather than a large positive
        // number.
        if (width < 8 && (bits >> (width * 8 - 1)) != 0)
            bits |= ~uint64_t{0} << (width * 8); // sign-extend
        value = static_cast<int64_t>(bits);
        return true;
    }
    std::string_view rest() const { return m_bytes.substr(m_at); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

struct Header
{
    char version = 0;
    int64_t isUtCount = 0, isStdCount = 0, leapCount = 0, timeCount = 0, typeCount = 0, charCount = 0;
};

bool readHeader(Reader &reader, Header &header)
{
    const std::string_view start = reader.rest();
    if (start.size() < kHeaderSize || start.substr(0, 4) != "TZif")
        return false;
    header.version = start[4];
    // Passes the 4-byte magic, the version byte and 15 reserved bytes; the six 4-byte counts then
    // complete the 44 of kHeaderSize.
    reader.skip(20);
    for (int64_t *count : {&header.isUtCount, &header.isStdCount, &header.leapCount, &header.timeCount,
                           &header.typeCount, &header.charCount}) {
        // The cap keeps the sums in blockSize and the vectors sized from these counts small, even
        // for a damaged file.
        if (!reader.read(4, *count) || *count < 0 || *count > 100000)
            return false;
    }
    // parse takes typeOffsets[0] without a further check, so at least one type must exist.
    return header.typeCount >= 1;
}

// The size of a data block after its header, for times of the given width.
int64_t blockSize(const Header &h, int64_t timeWidth)
{
    // With 2 transitions, 2 types, 8 name characters and nothing else, 4-byte times give 8 + 2 +
    // 12 + 8 = 30 bytes.
    return h.timeCount * timeWidth + h.timeCount + h.typeCount * 6 + h.charCount +
           h.leapCount * (timeWidth + 4) + h.isStdCount + h.isUtCount;
}

} // namespace

std::optional<ZoneInfo> ZoneInfo::parse(std::string_view bytes)
{
    Reader reader(bytes);
    Header header;
    if (!readHeader(reader, header))
        return std::nullopt;
    int64_t timeWidth = 4;
    if (header.version >= '2') { // skip the 32-bit block: the 64-bit one follows it
        if (!reader.skip(static_cast<std::size_t>(blockSize(header, 4))) || !readHeader(reader, header))
            return std::nullopt;
        timeWidth = 8;
    }
    ZoneInfo zone;
    std::vector<int64_t> typeOfTransition(static_cast<std::size_t>(header.timeCount));
    zone.m_transitions.resize(static_cast<std::size_t>(header.timeCount));
    for (int64_t &time : zone.m_transitions)
        if (!reader.read(static_cast<std::size_t>(timeWidth), time))
            return std::nullopt;
    // The binary searches in offsetAt and nextChangeAfter need ascending times.
    if (!std::is_sorted(zone.m_transitions.begin(), zone.m_transitions.end()))
        return std::nullopt;
    // read sign-extends even a single byte, so index 200 arrives as -56 and the mask restores it.
    // The range check makes the later lookup in typeOffsets valid.
    for (int64_t &type : typeOfTransition)
        if (!reader.read(1, type) || (type &= 0xFF) >= header.typeCount)
            return std::nullopt;
    std::vector<int32_t> typeOffsets;
    for (int64_t t = 0; t < header.typeCount; ++t) {
        int64_t offset = 0;
        // Each type record has 6 bytes: the offset, then a daylight flag and a name index, which
        // are skipped.
        if (!reader.read(4, offset) || offset < -kMaxOffset || offset > kMaxOffset || !reader.skip(2))
            return std::nullopt;
        typeOffsets.push_back(static_cast<int32_t>(offset));
    }
    // Must be passed exactly, since the footer is expected to start at the next byte.
    if (!reader.skip(static_cast<std::size_t>(header.charCount + header.leapCount * (timeWidth + 4) +
                                              header.isStdCount + header.isUtCount)))
        return std::nullopt;
    for (const int64_t type : typeOfTransition)
        zone.m_offsetAfter.push_back(typeOffsets[static_cast<std::size_t>(type)]);
    zone.m_offsetBefore = typeOffsets[0];
    if (timeWidth == 8) { // footer: "\n" rule "\n"; an empty rule means none
        const std::string_view footer = reader.rest();
        // The search starts at 1 to miss the opening newline. For "\n\n" end is 1, which leaves
        // the zone without a rule.
        const std::size_t end = footer.size() < 2 || footer[0] != '\n' ? std::string_view::npos : footer.find('\n', 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        if (end > 1 && !(zone.m_rule = PosixTimeZoneRule::parse(footer.substr(1, end - 1))))
            return std::nullopt;
    }
    return zone;
}

std::shared_ptr<const ZoneInfo> ZoneInfo::load(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::string bytes;
    char chunk[4096];
    // The last, short chunk makes read fail, yet gcount still tells how many bytes arrived, so
    // they are appended before the loop ends.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > kMaxFileSize)
            return nullptr;
    }
    std::optional<ZoneInfo> zone = parse(bytes);
    return zone ? std::make_shared<const ZoneInfo>(std::move(*zone)) : nullptr;
}

ZoneInfo ZoneInfo::fixed(int32_t offset)
{
    ZoneInfo zone;
    zone.m_offsetBefore = offset;
    return zone;
}

std::optional<ZoneInfo> ZoneInfo::fromRule(std::string_view rule)
{
    std::optional<PosixTimeZoneRule> parsed = PosixTimeZoneRule::parse(rule);
    if (!parsed)
        return std::nullopt;
    ZoneInfo zone;
    zone.m_rule = parsed;
    zone.m_offsetBefore = parsed->offsetAt(0);
    return zone;
}

int32_t ZoneInfo::offsetAt(int64_t utcSeconds) const
{
    // The rule takes over at the very second of the last transition. Without a rule, the search
    // below keeps giving the last transition's offset.
    if ((m_transitions.empty() || utcSeconds >= m_transitions.back()) && m_rule)
        return m_rule->offsetAt(utcSeconds);
    const auto after = std::upper_bound(m_transitions.begin(), m_transitions.end(), utcSeconds);
    if (after == m_transitions.begin())
        return m_offsetBefore;
    // With transitions at 100 and 200, second 100 already gives entry 0 and second 200 entry 1: a
    // transition's own second has the new offset.
    return m_offsetAfter[static_cast<std::size_t>(after - m_transitions.begin() - 1)];
}

std::optional<int64_t> ZoneInfo::nextChangeAfter(int64_t utcSeconds) const
{
    const auto after = std::upper_bound(m_transitions.begin(), m_transitions.end(), utcSeconds);
    if (after != m_transitions.end())
        return *after;
    if (!m_rule)
        return std::nullopt;
    return m_rule->nextSwitchAfter(utcSeconds);
}

int64_t ZoneInfo::toUtc(int64_t wallSeconds) const
{
    // Any instant showing wallSeconds lies within kMaxOffset of it. Walk the stretches of
    // constant offset over that window: the first stretch that contains wall - offset
    // holds the answer; between two stretches that both miss it lies a gap.
    int64_t from = wallSeconds - kMaxOffset;
    int32_t offset = offsetAt(from);
    // The step limit guarantees an end even if changes lie very close together.
    for (int step = 0; step < 64; ++step) {
        const std::optional<int64_t> change = nextChangeAfter(from);
        const int64_t candidate = wallSeconds - offset;
        // Stretches are visited in time order, so the earlier of two matching instants wins.
        if (candidate >= from && (!change || candidate < *change))
            return candidate;
        if (!change || *change > wallSeconds + kMaxOffset)
            break;
        const int32_t next = offsetAt(*change);
        // Say clocks go from -18000 to -14400 at T and the wall time is half an hour into the gap.
        // The old offset gives T + 1800, the new one T - 1800, so neither stretch contains its own
        // candidate, and T + 1800 is returned.
        if (candidate >= *change && wallSeconds - next < *change)
            return candidate; // in the gap: read with the offset before it
        from = *change;
        offset = next;
    }
    // Reached when the walk settled on nothing: the wall time is taken as UTC to pick an offset.
    return wallSeconds - offsetAt(wallSeconds);
}

} // namespace ztg::platform
