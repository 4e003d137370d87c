#pragma once
// What the account margin calculator asks of the tables: the margin data of an offer for
// a leverage profile, or null when the offer has none (no accounts-properties record, no
// offer row or no instrument record). Called on the thread that runs the margin update.
#include "calculators/margin/MarginDescriptor.h"

#include <memory>

namespace ztg {

class IUsedMarginProvider
{
public:
    virtual ~IUsedMarginProvider() = default;
    virtual std::shared_ptr<const MarginDescriptor> getUsedMargin(const char *profileKey, const char *offerId) = 0;
};

} // namespace ztg
