/*
 * Builds one order record for each row after the first and hands it to the reader. The record is
 * made when the row begins, filled field by field and given up when the row ends, while the update
 * kind goes to the reader as soon as its column is read.
 */
#include "records/readers/orders/LastOrderUpdateResponseReader.h"

#include "records/parsers/QelTableLayouts.h"
#include "records/readers/UpdateKinds.h"

namespace ztg {
namespace {

constexpr int kKindColumn = 1;
constexpr int kFirstFieldColumn = 2;

} // namespace

LastOrderUpdatesParser::LastOrderUpdatesParser(LastOrderUpdateResponseReader *reader)
    : m_reader(Ref<LastOrderUpdateResponseReader>::share(reader))
{
}

bool LastOrderUpdatesParser::onRowBegin(int row)
{
    m_record = row == 0 ? nullptr : std::make_unique<OrderData>();
    return true;
}

bool LastOrderUpdatesParser::onField(int row, int column, const char *text)
{
    if (row == 0 || !m_record)
        return true;
    if (column == kKindColumn)
        m_reader->setUpdateType(updateKindOfText(text));
    else if (column >= kFirstFieldColumn)
        return parseColumn(row, column - kFirstFieldColumn, text);
    return true;
}

// The position counts from the order's first field: column 2 arrives as 0, column 5 as 3.
bool LastOrderUpdatesParser::parseColumn(int, int position, const char *text)
{
    qeltables::kOrderLayout.store(*m_record, position, text);
    return true;
}

bool LastOrderUpdatesParser::onRowEnd(int row)
{
    if (row != 0 && m_record)
        m_reader->setOrder(makeRef<OrderRow>(std::move(m_record), true));
    m_record.reset();
    return true;
}

} // namespace ztg
