#pragma once
// The row events of a table's row store, in the order the store holds them. The receiver
// list is the store's own receiver side: the connections a table makes on the store's
// behalf (the each-row walk's listener among them) go away with the store.
// Every list takes the constructing thread's EventLock.
#include "IZTGRow.h"
#include "common/events/ConnectionList.h"
#include "common/events/Event.h"

namespace ztg {

struct RowStoreEvents
{
    Cpp::Event<const char *, IZTGRow *> eachRow;                 // (row id, row)
    Cpp::Event<const char *, IZTGRow *> added;                   // (row id, row)
    Cpp::Event<const char *, IZTGRow *, IZTGRow *> changed;      // (row id, row, previous row)
    Cpp::Event<const char *, IZTGRow *> deleted;                 // (row id, row)
    Cpp::Private::Events::ConnectionList receivers;
};

} // namespace ztg
