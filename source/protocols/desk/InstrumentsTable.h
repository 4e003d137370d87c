#pragma once
// The login's instruments, by OfferID and by name. The request factories look
// instruments up here before they build price-history and order requests; the
// instrument parsers put what the server sends into it.
//
// Ownership: reference counted. A lookup shares ownership of the record it finds: the
// record stays valid and unchanged for as long as the caller keeps it, even when an
// update publishes a newer one. update takes the record it is given.
// Threads: any thread; the table guards itself.
#include "IAddRef.h"
#include "protocols/desk/IPermissionSet.h"
#include "protocols/desk/InstrumentInfo.h"

#include <memory>

namespace ztg {

class InstrumentsTable : public IAddRef
{
public:
    /// The instrument of that name ("EUR/USD"), or null (also for a null name).
    virtual std::shared_ptr<const InstrumentInfo> findByInstrument(const char *instrument) = 0;
    /// The instrument of that OfferID, or null (also for a null OfferID).
    virtual std::shared_ptr<const InstrumentInfo> findByOfferID(const char *offerId) = 0;
    /// Adds the record, or merges its present fields into the stored one of its OfferID.
    virtual void update(std::unique_ptr<InstrumentInfo> record) = 0;
    /// The permission set of the instrument of that OfferID, made from its record on the
    /// first call and kept for the table's life; null for an unknown OfferID.
    virtual std::shared_ptr<const IPermissionSet> findPermissionSet(const char * /*offerId*/) { return nullptr; }
};

} // namespace ztg
