/*
 * Ties each dealer command to the flags it sends, as constant rows searched from the top;
 * "setmarket" finds the first row, with its two flags.
 */
#include "protocols/orders/DealerFlagTable.h"

#include "protocols/requests/RequestParameterId.h"
#include "protocols/messages/TextLookup.h"

namespace ztg {
namespace {

constexpr DealerFlag kSetMarketFlags[] = {{param::Status, 72}, {param::IntrFlag, 80}};
constexpr DealerFlag kSetOfferPropertiesFlags[] = {{param::DealerIntFlg, 82}};
constexpr DealerFlag kSetAccountPropertiesFlags[] = {{param::MrgnEnabledFlg, 100}, {param::EqtyEnabledFlg, 115}};
constexpr DealerFlag kSetTradingPropertiesFlags[] = {
    {param::OrderPrice, 103}, {param::AutoMrgn, 105}, {param::PanicFlg, 109}, {param::GoneToPeeFlg, 110},
    {param::ManualPrices, 111},
};

// Each row holds only a span, so the flag arrays must live as long as this table.
constexpr DealerFlagCommand kFlagCommands[] = {
    {"SetMarket", kSetMarketFlags},
    {"SetOfferProperties", kSetOfferPropertiesFlags},
    {"SetAccountProperties", kSetAccountPropertiesFlags},
    {"SetTradingProperties", kSetTradingPropertiesFlags},
};

} // namespace

const DealerFlagCommand *findDealerFlagCommand(const char *command)
{
    for (const DealerFlagCommand &row : kFlagCommands) {
        // Null is tested first because equalsNoCase would build a string_view from it, which is
        // undefined; a null command thus finds no row.
        if (command && equalsNoCase(row.command, command))
            return &row;
    }
    return nullptr;
}

} // namespace ztg
