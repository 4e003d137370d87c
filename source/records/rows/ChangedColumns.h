#pragma once
// The changed-columns mask, the last member of every data record: bit n (word n / 32,
// bit n % 32, least significant first) stands for column n of the table's table-row
// list. assign() is the setters' rule: store the value, set the bit when it differs
// from the old one (doubles compare exactly, so a NaN on either side is a change),
// clear it when equal. Values and bit words are stored whole (CellAccess.h): a host may
// read them while the writer thread changes a published row.
#include "records/rows/CellAccess.h"

#include <array>
#include <cstdint>

namespace ztg {

template <std::size_t Words>
struct ChangedColumns
{
    std::array<uint32_t, Words> words{};

    bool test(int bit) const
    {
        if (bit < 0 || static_cast<std::size_t>(bit) >= Words * 32)
            return false;
        return (readCell(words[bit / 32]) >> (bit % 32)) & 1u;
    }

    void set(int bit, bool changed)
    {
        if (bit < 0 || static_cast<std::size_t>(bit) >= Words * 32)
            return;
        const uint32_t flag = uint32_t{1} << (bit % 32);
        uint32_t &word = words[bit / 32];
        writeCell(word, changed ? word | flag : word & ~flag);
    }

    template <class T>
    void assign(T &field, const T &value, int bit)
    {
        const bool changed = !(field == value);
        copyCell(field, value);
        set(bit, changed);
    }

    bool any() const
    {
        for (const uint32_t &word : words)
            if (readCell(word))
                return true;
        return false;
    }
};

} // namespace ztg
