// The builders of the commands that are not orders: the subscription status of an
// offer, the last update of an order, the margin-requirements refresh, mail, the
// dealer's acceptance of an order and the dealer "Set" commands with their flags.
#include "common/DigitTimestamp.h"
#include "common/MessageCatalogue.h"
#include "protocols/orders/DealerFlagTable.h"
#include "protocols/requests/HostValueReading.h"
#include "protocols/orders/OrderAttachments.h"
#include "protocols/orders/OrderBuilderTexts.h"
#include "protocols/orders/OrderBuilders.h"
#include "protocols/orders/OrderInstrumentLookup.h"
#include "protocols/requests/RequestParameterId.h"

#include <cstring>
#include <string_view>

namespace ztg {
namespace {

constexpr int kSubscriptionCode = 24;
constexpr int kLastOrderUpdateCode = 117;
constexpr int kMarginRequirementsCode = 138;
constexpr int kSendMailCode = 49;

constexpr int kLastOrderUpdateField = 31;
constexpr int kLastOrderUpdateValue = 32;
/// The order fields the server can find an order's last update by.
constexpr std::string_view kLastOrderUpdateFields[] = {"OrderID", "QTXT"};

constexpr int kMailType = -100;
constexpr int kMailDeleteDate = -105;
constexpr int kMailDeliverDate = -106;
constexpr int kDeleteWireId = 34;
constexpr int kDeliverWireId = 35;
/// The mail type whose delivery date is sent.
constexpr std::string_view kDeliveredMailType = "3";

bool isLastOrderUpdateField(const char *field)
{
    for (const std::string_view known : kLastOrderUpdateFields) {
        if (known == field)
            return true;
    }
    return false;
}

/// Replaces the wire parameter with the MMDDYYYYhhmmss text of the date under id;
/// false, with a text, for a value that is no date.
bool applyMailDate(OrderRequestFactory &factory, CommandRequest &request, int id, int wireId)
{
    const char *name = factory.wireParameter(wireId);
    const std::optional<double> date = oleDateOf(*factory.valueOf(id));
    const std::optional<std::string> text = date ? formatDigitTimestamp(*date) : std::nullopt;
    if (!text) {
        factory.setLastError(texts::valueNotDate(name));
        return false;
    }
    request.removeParam(name);
    request.setParam(name, text->c_str());
    return true;
}

} // namespace

Ref<CommandRequest> buildSubscriptionRequest(OrderRequestFactory &factory, const OrderCommand &, int)
{
    if (!completeOfferAndSymbol(factory)) {
        factory.setLastError(formatOfferIdOrSymbolAbsent());
        return {};
    }
    Ref<CommandRequest> request = factory.newCommandRequest(kSubscriptionCode);
    if (!request || !factory.applyRequired(*request, "SetSubscriptionStatus"))
        return {};
    factory.applyOptional(*request, "SetSubscriptionStatus");
    return request;
}

Ref<CommandRequest> buildLastOrderUpdateRequest(OrderRequestFactory &factory, const OrderCommand &, int)
{
    for (const int id : {kLastOrderUpdateField, kLastOrderUpdateValue, static_cast<int>(param::AccountName)}) {
        if (!factory.valueOf(id)) {
            factory.setLastError(formatRequiredParameter(factory.rules().getParameterName(id)));
            return {};
        }
    }
    // The host names the field; one the server does not search by could also overwrite
    // the account parameters below.
    const std::string field = factory.textOf(kLastOrderUpdateField);
    if (!isLastOrderUpdateField(field.c_str())) {
        factory.setLastError(texts::lastOrderUpdateFieldUnknown(field.c_str()));
        return {};
    }
    Ref<CommandRequest> request = factory.newCommandRequest(kLastOrderUpdateCode);
    if (!request)
        return {};
    const std::string account = factory.textOf(param::AccountName);
    request->setParam(factory.wireName(param::AccountName), account.c_str());
    request->setParam("ReportID", account.c_str());
    request->setParam(field.c_str(), factory.textOf(kLastOrderUpdateValue));
    return request;
}

Ref<CommandRequest> buildMarginRequirementsUpdate(OrderRequestFactory &factory, const OrderCommand &, int)
{
    return factory.newCommandRequest(kMarginRequirementsCode);
}

Ref<CommandRequest> buildSendMailRequest(OrderRequestFactory &factory, const OrderCommand &, int)
{
    Ref<CommandRequest> request = factory.newCommandRequest(kSendMailCode);
    if (!request || !factory.applyRequired(*request, "SendMail"))
        return {};
    if (factory.valueOf(kMailDeleteDate) && !applyMailDate(factory, *request, kMailDeleteDate, kDeleteWireId))
        return {};
    const char *type = factory.textOf(kMailType);
    if (factory.valueOf(kMailDeliverDate) && type && type == kDeliveredMailType) {
        if (!applyMailDate(factory, *request, kMailDeliverDate, kDeliverWireId))
            return {};
    } else {
        request->removeParam(factory.wireParameter(kDeliverWireId));
    }
    return request;
}

Ref<CommandRequest> buildDealerAcceptOrder(OrderRequestFactory &factory, const OrderCommand &command, int)
{
    Ref<CommandRequest> request = factory.createRulesCommand(command.code, command.name);
    if (request)
        applyCustomId(factory, *request);
    return request;
}

Ref<CommandRequest> buildFlagCommand(OrderRequestFactory &factory, const OrderCommand &command, int)
{
    Ref<CommandRequest> request = factory.createRulesCommand(command.code, command.name);
    const DealerFlagCommand *row = findDealerFlagCommand(command.name);
    if (!request || !row)
        return request;
    for (const DealerFlag &flag : row->flags) {
        ValueMap::Value *value = factory.valueOf(flag.id);
        if (!value)
            continue;
        const std::optional<bool> set = flagOf(*value);
        if (!set) {
            factory.setLastError(texts::valueNotFlag(factory.rules().getParameterName(flag.id)));
            return {};
        }
        const char *name = factory.wireParameter(flag.wireId);
        request->removeParam(name);
        request->setParam(name, *set ? "Y" : "N");
    }
    return request;
}

} // namespace ztg
