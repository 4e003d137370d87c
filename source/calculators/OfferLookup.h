#pragma once
// Finding an instrument's record and its offer row through a login's table manager.
#include "IZTGTable.h"
#include "common/Ref.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/InstrumentInfo.h"

#include <memory>

namespace ztg {

/// The instrument of that name, or null (no manager, no instruments table, no such name).
std::shared_ptr<const InstrumentInfo> findInstrument(ICommonTableManager *manager, const char *instrument);

/// The offer row of the instrument of that name, or null.
Ref<IZTGOfferTableRow> findOfferByInstrument(ICommonTableManager *manager, const char *instrument);

/// The offer row of that OfferID, or null.
Ref<IZTGOfferTableRow> findOfferRow(ICommonTableManager *manager, const char *offerId);

} // namespace ztg
