// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGTradeRow.h"

IZTGTradeRow::IZTGTradeRow() = default;
IZTGTradeRow::IZTGTradeRow(const IZTGTradeRow &) = default;
IZTGTradeRow::IZTGTradeRow(IZTGTradeRow &&) = default;
IZTGTradeRow &IZTGTradeRow::operator=(const IZTGTradeRow &) = default;
IZTGTradeRow &IZTGTradeRow::operator=(IZTGTradeRow &&) = default;
IZTGTradeRow::~IZTGTradeRow() = default;
