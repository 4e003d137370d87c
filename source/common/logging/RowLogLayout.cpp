// The cells of one row in the response and update records: "     [columns]", then one
// "     id = value" line per column, each value written by its column's type.
#include "common/Ref.h"
#include "common/logging/RecordText.h"
#include "common/logging/LogLayouts.h"

#include "IZTGRow.h"
#include "IZTGTableColumn.h"

#include <cstdint>

namespace ztg {
namespace {

// The pointer carries no type, so T must be what the row really stores for the column; a wrong T
// would misread its bytes.
template <class T>
T cellValue(const void *cell)
{
    return *static_cast<const T *>(cell);
}

void writeCell(RecordText &text, ZTGTableColumnType type, const void *cell)
{
    // The caller has already written the id, so a column without a cell still shows as "id = "
    // with nothing after it.
    if (!cell)
        return;
    switch (type) {
    case Integer: text << cellValue<int32_t>(cell); break;
    case Double: text.appendFixed(cellValue<double>(cell)); break;
    case String: text << static_cast<const char *>(cell); break;
    // A date stays an OLE number here, with six significant digits: 45000.5 is written as 45000.5,
    // not as calendar fields. A Double cell of 1.5 becomes 1.500000.
    case Date: text << cellValue<double>(cell); break;
    // RecordText's integer overload excludes bool, so the flag is turned into an int first.
    case Boolean: text << (cellValue<bool>(cell) ? 1 : 0); break;
    }
}

} // namespace

void logRowColumns(std::ostream &text, IZTGRow *row)
{
    RecordText cells;
    appendRowColumns(cells, row);
    text << cells.str();
}

void appendRowColumns(RecordText &text, IZTGRow *row)
{
    if (!row)
        return;
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(row->getColumns());
    if (!columns || columns->size() <= 0)
        return;
    text << kLogIndent << "[columns]" << '\n';
    for (int index = 0; index < columns->size(); ++index) {
        const Ref<IZTGTableColumn> column = Ref<IZTGTableColumn>::adopt(columns->get(index));
        // Skipping a null column does not shift the rest: index still counts it, so each later
        // cell stays paired with its own column.
        if (!column)
            continue;
        text << kLogIndent << column->getID() << " = ";
        writeCell(text, column->getType(), row->getCell(index));
        text << '\n';
    }
}

} // namespace ztg
