#pragma once
// A row of one of the seven tables: generic cell access through its column list.
// Every typed row interface (IZTGOfferRow, IZTGAccountRow, ...) derives from it.
// Ownership: rows are reference counted and may be shared by tables, readers, listeners
// and queues on any thread. getColumns returns a reference the caller releases; getCell
// returns a pointer into the row, valid while the caller holds the row and the field is
// not rewritten. A column index outside 0 to the column list's size - 1 gives null from
// getCell and false from isCellChanged.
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
