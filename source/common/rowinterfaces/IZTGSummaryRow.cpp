// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGSummaryRow.h"

IZTGSummaryRow::IZTGSummaryRow() = default;
IZTGSummaryRow::IZTGSummaryRow(const IZTGSummaryRow &) = default;
IZTGSummaryRow::IZTGSummaryRow(IZTGSummaryRow &&) = default;
IZTGSummaryRow &IZTGSummaryRow::operator=(const IZTGSummaryRow &) = default;
IZTGSummaryRow &IZTGSummaryRow::operator=(IZTGSummaryRow &&) = default;
IZTGSummaryRow::~IZTGSummaryRow() = default;
