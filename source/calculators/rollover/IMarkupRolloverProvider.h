#pragma once
// The rollover markups of a login: per account rollover profile (ARPID) and offer, the
// fraction that reduces a positive rollover or increases a negative one.
// Threads: any thread.
#include "IZTGAccountRow.h"
#include "IZTGOfferRow.h"

namespace ztg {

class IMarkupRolloverProvider
{
public:
    /// The fraction of the account's profile for the offer into *fraction; false (and
    /// *fraction untouched) when there is none.
    virtual bool getBuyMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction) = 0;
    virtual bool getSellMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction) = 0;
    /// "ARP_DISABLED" was "Y" at the last read: no markup applies.
    virtual bool isDisabled() = 0;
    /// 0 not loaded, 1 loading, 2 ready, 3 failed.
    virtual int getStatus() = 0;
    /// Empties the markups and asks the server for them again.
    virtual void refresh() = 0;

protected:
    ~IMarkupRolloverProvider() = default;
};

} // namespace ztg
