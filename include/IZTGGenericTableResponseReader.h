#pragma once
// The rows of one table by position, with generic cell access: what every table and
// every table response reader offers.
// Ownership: getColumns and getGenericRow return a reference the caller releases; a cell
// pointer stays valid while the row stays where it was read (in the table or reader).
// Refused calls: a row position of -1 or past the end, or a column position outside the
// column list, gives null from getCell and getGenericRow and false from isCellValid.
// Threads: any thread.
#include "IAddRef.h"
#include "IZTGRow.h"
#include "IZTGTableColumn.h"
#include "ZTGTypes.h"

class ZTG_API IZTGGenericTableResponseReader : public IAddRef
{
public:
    IZTGGenericTableResponseReader(const IZTGGenericTableResponseReader &);
    IZTGGenericTableResponseReader(IZTGGenericTableResponseReader &&);
    IZTGGenericTableResponseReader &operator=(const IZTGGenericTableResponseReader &);
    IZTGGenericTableResponseReader &operator=(IZTGGenericTableResponseReader &&);
    ~IZTGGenericTableResponseReader() override;

    /// The number of rows.
    virtual int size() = 0;
    /// The column list, with a reference for the caller.
    virtual IZTGTableColumnCollection *getColumns() = 0;
    /// The cell of a row and column: see IZTGRow::getCell.
    virtual const void *getCell(int row, int column) = 0;
    /// False when the row's source lacked the field (offers), or for a refused position.
    virtual bool isCellValid(int row, int column) = 0;
    virtual ZTGTableType getType() = 0;
    /// The row at the position, with a reference for the caller.
    virtual IZTGRow *getGenericRow(int row) = 0;

protected:
    IZTGGenericTableResponseReader();
};
