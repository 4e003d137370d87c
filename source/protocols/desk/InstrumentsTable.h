#pragma once
// The login's instruments, by name and by OfferID. The request factories look
// instruments up here before they build price-history and order requests.
//
// Ownership: reference counted; the table owns its records: a record found stays valid
// only while the caller holds the table, and callers copy what they need at once.
// Threads: any thread; the table guards itself.
#include "IAddRef.h"
#include "protocols/desk/InstrumentInfo.h"

namespace ztg {

class InstrumentsTable : public IAddRef
{
public:
    /// The instrument of that name ("EUR/USD"), or null (also for a null name).
    virtual const InstrumentInfo *findByInstrument(const char *instrument) = 0;
    /// The instrument of that OfferID, or null (also for a null OfferID).
    virtual const InstrumentInfo *findByOfferID(const char *offerId) = 0;
};

} // namespace ztg
