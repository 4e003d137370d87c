#pragma once
// The login's offers, by OfferID. The order builders read an offer's bid and ask here
// (the entry order that picks its side from the market).
//
// Ownership: reference counted; findRow hands out the row with a reference for the
// caller.
// Threads: any thread; the table guards itself.
#include "IAddRef.h"
#include "IZTGOfferRow.h"

namespace ztg {

class OffersTable : public IAddRef
{
public:
    /// True when the table has a row under the OfferID, written to *row with a reference
    /// for the caller (the table may hold an empty entry: true with a null row). False,
    /// *row untouched, for an unknown or null OfferID.
    virtual bool findRow(const char *offerId, IZTGOfferRow **row) = 0;
};

} // namespace ztg
