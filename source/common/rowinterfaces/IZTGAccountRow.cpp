// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGAccountRow.h"

IZTGAccountRow::IZTGAccountRow() = default;
IZTGAccountRow::IZTGAccountRow(const IZTGAccountRow &) = default;
IZTGAccountRow::IZTGAccountRow(IZTGAccountRow &&) = default;
IZTGAccountRow &IZTGAccountRow::operator=(const IZTGAccountRow &) = default;
IZTGAccountRow &IZTGAccountRow::operator=(IZTGAccountRow &&) = default;
IZTGAccountRow::~IZTGAccountRow() = default;
