// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGOfferRow.h"

IZTGOfferRow::IZTGOfferRow() = default;
IZTGOfferRow::IZTGOfferRow(const IZTGOfferRow &) = default;
IZTGOfferRow::IZTGOfferRow(IZTGOfferRow &&) = default;
IZTGOfferRow &IZTGOfferRow::operator=(const IZTGOfferRow &) = default;
IZTGOfferRow &IZTGOfferRow::operator=(IZTGOfferRow &&) = default;
IZTGOfferRow::~IZTGOfferRow() = default;
