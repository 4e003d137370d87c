// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGOrderRow.h"

IZTGOrderRow::IZTGOrderRow() = default;
IZTGOrderRow::IZTGOrderRow(const IZTGOrderRow &) = default;
IZTGOrderRow::IZTGOrderRow(IZTGOrderRow &&) = default;
IZTGOrderRow &IZTGOrderRow::operator=(const IZTGOrderRow &) = default;
IZTGOrderRow &IZTGOrderRow::operator=(IZTGOrderRow &&) = default;
IZTGOrderRow::~IZTGOrderRow() = default;
