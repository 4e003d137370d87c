#pragma once
// The server's answer to a price-history request (MSGTYPE_MARKETDATAREQUEST asking for a
// MSGTYPE_ZELQRESPONSE): the bars it holds for the first symbol, as a result set without
// header in the history's order, with the symbol, last minute and last-minute volume as
// parameters; a market-data reject of reason UNKNOWNSYMBOL for a symbol it holds no
// history for. Pure function of its arguments: any thread.
#include "SimData.h"

#include "transport/FieldGroup.h"

#include <optional>
#include <string>

namespace ztg::sim {

/// None for a request that asks for another format (a subscription to quotes).
std::optional<transport::FieldGroup> priceHistoryAnswer(const SimData &data, const transport::IFieldGroup &request,
                                                        const std::string &requestId);

} // namespace ztg::sim
