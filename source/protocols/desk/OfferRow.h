#pragma once
// One row of the offers table: the offer's current prices. Only what the order builders
// read is here yet; the records subsystem gives the row the rest of its columns.
//
// Ownership: reference counted; a row found in the table comes with a reference for
// the caller, who reads its prices while holding it.
// Threads: any thread; the row guards its own prices.
#include "IAddRef.h"

namespace ztg {

class OfferRow : public IAddRef
{
public:
    virtual double getBid() = 0;
    virtual double getAsk() = 0;
};

} // namespace ztg
