#pragma once
// One column of a column list: its id, type and key flag, and the three accessors that
// read a cell out of a row's record. A column stores no values and never changes after
// construction, so any thread may use it.
//
// Accessors are plain functions (the cell path stays one indirect call): the value
// accessor gives the cell, the changed accessor tests a bit of the record's
// changed-columns mask (the column's table-row position, also in a base-row list), and
// the validity accessor, which only offer columns have, asks the row's validity flag.
// An empty accessor means: no cell (null), never changed, always valid.
#include "IZTGRow.h"
#include "IZTGTableColumn.h"
#include "common/ThreadSafeAddRef.h"

#include <string>

namespace ztg {

using CellAccessor = const void *(*)(IZTGRow *row);
using ChangedAccessor = bool (*)(IZTGRow *row, int bit);
using ValidityAccessor = bool (*)(IZTGRow *row, int flag);

struct ColumnAccessors
{
    ValidityAccessor validity = nullptr;
    int validityFlag = -1;
    CellAccessor value = nullptr;
    ChangedAccessor changed = nullptr;
    int changedBit = -1;
};

class Column final : public TThreadSafeAddRefImpl<IZTGTableColumn>
{
public:
    Column(ZTGTableColumnType type, const char *id, bool isKey, const ColumnAccessors &accessors);

    const char *getID() override { return m_id.c_str(); }
    ZTGTableColumnType getType() override { return m_type; }
    bool isKey() override { return m_isKey; }

    /// The same as getID and getType, for callers that hold the column as const.
    const char *id() const noexcept { return m_id.c_str(); }
    ZTGTableColumnType type() const noexcept { return m_type; }

    bool isValid(IZTGRow *row) const
    {
        return !m_accessors.validity || m_accessors.validity(row, m_accessors.validityFlag);
    }
    const void *getValue(IZTGRow *row) const { return m_accessors.value ? m_accessors.value(row) : nullptr; }
    bool isChanged(IZTGRow *row) const
    {
        return m_accessors.changed && m_accessors.changed(row, m_accessors.changedBit);
    }

private:
    const ColumnAccessors m_accessors;
    const ZTGTableColumnType m_type;
    const std::string m_id;
    const bool m_isKey;
};

} // namespace ztg
