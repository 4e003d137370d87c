// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGClosedTradeRow.h"

IZTGClosedTradeRow::IZTGClosedTradeRow() = default;
IZTGClosedTradeRow::IZTGClosedTradeRow(const IZTGClosedTradeRow &) = default;
IZTGClosedTradeRow::IZTGClosedTradeRow(IZTGClosedTradeRow &&) = default;
IZTGClosedTradeRow &IZTGClosedTradeRow::operator=(const IZTGClosedTradeRow &) = default;
IZTGClosedTradeRow &IZTGClosedTradeRow::operator=(IZTGClosedTradeRow &&) = default;
IZTGClosedTradeRow::~IZTGClosedTradeRow() = default;
