#pragma once
// The accessors the column lists are made of, one instance per row class and field:
// the cell of a field (the characters of a text, the address of any other field), the
// record's changed bit, and an offer's validity flag. Each takes the row as IZTGRow*;
// the list it belongs to is only ever asked about rows of its own class.
#include "IZTGRow.h"
#include "records/rows/CompactText.h"

#include <type_traits>

namespace ztg {

template <class Row, auto Field>
const void *cellOf(IZTGRow *row)
{
    const auto &field = static_cast<Row *>(row)->data().*Field;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, CompactText>)
        return field.c_str();
    else
        return &field;
}

template <class Row>
bool changedBitOf(IZTGRow *row, int bit)
{
    return static_cast<Row *>(row)->data().changedColumns.test(bit);
}

template <class Row>
bool validityFlagOf(IZTGRow *row, int flag)
{
    return static_cast<Row *>(row)->isValidityFlagSet(flag);
}

} // namespace ztg
