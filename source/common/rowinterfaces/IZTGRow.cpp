// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGRow.h"

IZTGRow::IZTGRow() = default;
IZTGRow::IZTGRow(const IZTGRow &) = default;
IZTGRow::IZTGRow(IZTGRow &&) = default;
IZTGRow &IZTGRow::operator=(const IZTGRow &) = default;
IZTGRow &IZTGRow::operator=(IZTGRow &&) = default;
IZTGRow::~IZTGRow() = default;
