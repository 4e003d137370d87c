#pragma once
// The items of one pushed update message as the updates listener applies them: per item
// its table (ZTGTableType, -1 when the table code was not recognised), its kind
// (ZTGTableUpdateType, -1 when the kind letter was not recognised) and its row (a row of
// the item's table, made by the update parsers).
// Ownership: getRow returns the row with a reference for the caller, or null.
// Threads: read on the receive thread that applies the message.
#include "IZTGRow.h"

namespace ztg {

class TableUpdateItems
{
public:
    virtual ~TableUpdateItems() = default;
    virtual int size() = 0;
    virtual int getUpdateTable(int index) = 0;
    virtual int getUpdateType(int index) = 0;
    virtual IZTGRow *getRow(int index) = 0;
};

} // namespace ztg
