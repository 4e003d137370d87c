/*
 * Turns a request for price history into one of three results: nothing when another response
 * format is asked for, a reject when the symbol is not in the data, or the bars joined into one
 * text with the symbol's last-minute values. The format is tested first, so a request of another
 * kind is never rejected for its symbol.
 */
#include "PriceHistoryAnswer.h"

#include "SimMessages.h"

#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

namespace ztg::sim {

using transport::IFixDefs;

namespace {

// A missing list, first group or symbol all give "", which is then looked up like any other name.
std::string firstSymbol(const transport::IFieldGroup &request)
{
    const transport::IFieldGroupList *symbols = request.getGroupList(IFixDefs::FLDTAG_NORELATEDSYM);
    const transport::IFieldGroup *first = symbols ? symbols->get(0) : nullptr;
    const char *symbol = first ? first->getString(IFixDefs::FLDTAG_SYMBOL) : nullptr;
    return symbol ? symbol : "";
}

// Ends every bar with a newline, the last included; a history without bars gives an empty text.
// With newestFirst the stored order is walked backwards.
std::string barsText(const SimPriceHistory &history)
{
    std::string text;
    const auto add = [&](const std::string &bar) { text.append(bar).append("\n"); };
    if (history.newestFirst)
        for (auto bar = history.bars.rbegin(); bar != history.bars.rend(); ++bar)
            add(*bar);
    else
        for (const std::string &bar : history.bars)
            add(bar);
    return text;
}

} // namespace

std::optional<transport::FieldGroup> priceHistoryAnswer(const SimData &data, const transport::IFieldGroup &request,
                                                        const std::string &requestId)
{
    const char *format = request.getString(IFixDefs::FLDTAG_RESPONSE_FORMAT);
    if (!format || std::string(format) != IFixDefs::MSGTYPE_ZELQRESPONSE)
        return std::nullopt;
    const std::string symbol = firstSymbol(request);
    const auto history = data.priceHistories.find(symbol);
    if (history == data.priceHistories.end())
        return marketDataRequestReject(requestId, IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, "No history for " + symbol);
    return qelResponse(requestId, barsText(history->second),
                       {{IFixDefs::FLDTAG_SYMBOL, symbol},
                        {IFixDefs::FLDTAG_LAST_MINUTE, history->second.lastMinute},
                        {IFixDefs::FLDTAG_LAST_MINUTE_VOLUME, std::to_string(history->second.lastMinuteVolume)}});
}

} // namespace ztg::sim
