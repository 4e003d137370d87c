// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGMessageRow.h"

IZTGMessageRow::IZTGMessageRow() = default;
IZTGMessageRow::IZTGMessageRow(const IZTGMessageRow &) = default;
IZTGMessageRow::IZTGMessageRow(IZTGMessageRow &&) = default;
IZTGMessageRow &IZTGMessageRow::operator=(const IZTGMessageRow &) = default;
IZTGMessageRow &IZTGMessageRow::operator=(IZTGMessageRow &&) = default;
IZTGMessageRow::~IZTGMessageRow() = default;

IZTGMessageTableRow::IZTGMessageTableRow() = default;
IZTGMessageTableRow::IZTGMessageTableRow(const IZTGMessageTableRow &) = default;
IZTGMessageTableRow::IZTGMessageTableRow(IZTGMessageTableRow &&) = default;
IZTGMessageTableRow &IZTGMessageTableRow::operator=(const IZTGMessageTableRow &) = default;
IZTGMessageTableRow &IZTGMessageTableRow::operator=(IZTGMessageTableRow &&) = default;
IZTGMessageTableRow::~IZTGMessageTableRow() = default;
