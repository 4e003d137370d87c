#pragma once
// A row of one of the seven tables: generic cell access through its column list.
// Every typed row interface (IZTGOfferRow, IZTGAccountRow, ...) derives from it.
// Ownership: rows are reference counted and may be shared by tables, readers, listeners
// and queues on any thread. getColumns returns a reference the caller releases; getCell
// returns a pointer into the row, valid while the caller holds the row and the field is
// not rewritten. A column index outside 0 to the column list's size - 1 gives null from
// getCell and false from isCellChanged.
// Live tables: the library updates a table's rows in place on its own thread while hosts
// read them. The typed getters and isCellChanged are race-free meanwhile. A number reached
// through getCell (double, DATE, int, bool) is an aligned whole value that the library
// stores atomically: a host reading it while the tables update reads it with an atomic
// load of its type (for example std::atomic_ref<double>(cell).load()). A text pointer
// stays valid until that text changes; the library rewrites a text only when it changes.
#include "IAddRef.h"
#include "ZTGTypes.h"

class IZTGTableColumnCollection;

class ZTG_API IZTGRow : public IAddRef
{
public:
    IZTGRow(const IZTGRow &);
    IZTGRow(IZTGRow &&);
    IZTGRow &operator=(const IZTGRow &);
    IZTGRow &operator=(IZTGRow &&);
    ~IZTGRow() override;

    /// The cell of a column: text characters for a String column, else a pointer to the value.
    virtual const void *getCell(int column) = 0;
    /// Whether the column changed in the row's last update.
    virtual bool isCellChanged(int column) = 0;
    /// The row's column list, with a reference for the caller; null when there is none.
    virtual IZTGTableColumnCollection *getColumns() = 0;
    /// The table the row belongs to.
    virtual ZTGTableType getTableType() = 0;

protected:
    IZTGRow();
};
