#pragma once
// The record of one instrument, as the instruments table holds it. Only the fields that
// the request factories read are here yet; the records subsystem adds the rest.
#include <string>

namespace ztg {

struct InstrumentInfo
{
    std::string OfferID;
    std::string Instrument;
    /// "T" while the instrument is open for trading.
    std::string TradingStatus;
};

} // namespace ztg
