// The order-creation builder: "CreateOrder" (and single "CreateOCO"/"CreateOTO"), by the
// map's OrderType, into a request of code 34 with the order's stage, its wire-named
// parameters, its attached stop, limit, trailing and pegged values and, for some types,
// an "OrderType" text.
#include "common/MessageCatalogue.h"
#include "protocols/orders/OrderAttachments.h"
#include "protocols/orders/OrderBuilderTexts.h"
#include "protocols/orders/OrderBuilders.h"
#include "protocols/orders/OrderInstrumentLookup.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/messages/TextLookup.h"
#include "IZTGOfferRow.h"
#include "ZTGOrderCommands.h"

#include <iterator>

namespace ztg {
namespace {

constexpr int kCreateOrderCode = 34;
// Id from which the factory gives the wire parameter that carries the stage, "O" or "C".
constexpr int kStageWireId = 3;

// Declared ahead because the two types refer to each other: the methods take a row, and a row
// holds a pointer to one of the methods.
struct OrderTypeRow;

/// The builders of one order: the host's side, read once, is shared by all its steps.
class OrderCreation
{
public:
    // Keeps a reference to the factory, so the object must not outlive it; buildOrderByType makes
    // one on the stack for a single order.
    OrderCreation(OrderRequestFactory &factory, std::optional<OrderSide> side) : m_factory(factory), m_side(side) {}

    Ref<CommandRequest> openMarket(const OrderTypeRow &row);
    Ref<CommandRequest> open(const OrderTypeRow &row);
    Ref<CommandRequest> close(const OrderTypeRow &row);
    Ref<CommandRequest> entry(const OrderTypeRow &row);
    Ref<CommandRequest> entryByMarket(const OrderTypeRow &row);
    Ref<CommandRequest> rangeEntry(const OrderTypeRow &row);
    Ref<CommandRequest> stopLimit(const OrderTypeRow &row);

private:
    /// A request of code 34 with its "Stage"; null with the reason.
    Ref<CommandRequest> newOrder(const char *stage);
    /// The rules of the key and then the side; false when BuySell is missing.
    bool applyRequiredAndSide(CommandRequest &request, const char *rulesKey, bool stopSide);
    Ref<CommandRequest> entryOnSide(bool stopSide);
    /// Whether an entry at the map's Rate on the offer's market is a stop entry; none
    /// with the reason.
    std::optional<bool> entryIsStop();

    OrderRequestFactory &m_factory;
    // Empty when the map has no BuySell. That is no error by itself: openMarket, open and close
    // leave it to the rules of their type, while applyRequiredAndSide and entryIsStop refuse the
    // order.
    const std::optional<OrderSide> m_side;
};

using OrderTypeBuilder = Ref<CommandRequest> (OrderCreation::*)(const OrderTypeRow &row);

// One order type and how to build it. The flags let types share a method: OpenRange and OpenLimit
// both run open and differ only in which rate step is switched on.
struct OrderTypeRow
{
    // Compared with the host's OrderType and, except in the entry builders, also the key of the
    // type's required and optional rules.
    const char *type;
    OrderTypeBuilder build;
    // Makes open and close apply the rate range before the required parameters.
    bool rateRange;
    // The same for the limit rate; no row sets both.
    bool limitRate;
    /// Entry and stop/limit orders: "Side" on the stop side ("SE", "S", "RE", "RTE").
    bool stopSide;
    /// The range entry that trails (RTE).
    bool trailing;
    /// The "OrderType" text sent, or null.
    const char *orderType;
};

// In the order the types are compared.
constexpr OrderTypeRow kOrderTypes[] = {
    {order_type::OpenMarket, &OrderCreation::openMarket, false, false, false, false, nullptr},
    {order_type::Open, &OrderCreation::open, false, false, false, false, "OpenLimit"},
    {order_type::OpenRange, &OrderCreation::open, true, false, false, false, "OpenLimit"},
    {order_type::OpenLimit, &OrderCreation::open, false, true, false, false, "OpenLimit"},
    {order_type::CloseMarket, &OrderCreation::close, false, false, false, false, nullptr},
    {order_type::CloseLimit, &OrderCreation::close, false, true, false, false, nullptr},
    {order_type::Close, &OrderCreation::close, false, false, false, false, nullptr},
    {order_type::CloseRange, &OrderCreation::close, true, false, false, false, nullptr},
    {order_type::RangeTrailingEntry, &OrderCreation::rangeEntry, false, false, true, true, "RangeTrailingEntry"},
    {order_type::RangeEntry, &OrderCreation::rangeEntry, false, false, true, false, "RangeEntry"},
    {order_type::StopEntry, &OrderCreation::entry, false, false, true, false, nullptr},
    {order_type::LimitEntry, &OrderCreation::entry, false, false, false, false, nullptr},
    {order_type::Entry, &OrderCreation::entryByMarket, false, false, false, false, nullptr},
    {order_type::Stop, &OrderCreation::stopLimit, false, false, true, false, nullptr},
    {order_type::Limit, &OrderCreation::stopLimit, false, false, false, false, nullptr},
};

// Expects a type that is not null, which buildOrderByType has checked; null means that no row has
// this name.
const OrderTypeRow *findOrderType(const char *type)
{
    for (const OrderTypeRow &row : kOrderTypes) {
        if (equalsNoCase(row.type, type))
            return &row;
    }
    return nullptr;
}

Ref<CommandRequest> OrderCreation::newOrder(const char *stage)
{
    Ref<CommandRequest> request = m_factory.newCommandRequest(kCreateOrderCode);
    // Without a request there is nothing to put the stage on; the null goes back to the builder,
    // which tests it before any other step.
    if (request)
        request->setParam(m_factory.wireParameter(kStageWireId), stage);
    return request;
}

// Used by the entry, range entry and stop/limit builders, whose side depends on stopSide as well
// as on BuySell.
bool OrderCreation::applyRequiredAndSide(CommandRequest &request, const char *rulesKey, bool stopSide)
{
    if (!m_factory.applyRequired(request, rulesKey))
        return false;
    // Must come before the dereference below: the rules of the key can pass while no side was
    // read.
    if (!m_side) {
        m_factory.setLastError(formatRequiredParameter(m_factory.rules().getParameterName(param::BuySell)));
        return false;
    }
    applySide(m_factory, request, *m_side, stopSide);
    return true;
}

// The plain case: no rate step and no "OrderType" text. Missing required parameters refuse the
// order, whereas the result of the optional ones is not looked at.
Ref<CommandRequest> OrderCreation::openMarket(const OrderTypeRow &row)
{
    Ref<CommandRequest> request = newOrder("O");
    if (!request || !m_factory.applyRequired(*request, row.type))
        return {};
    m_factory.applyOptional(*request, row.type);
    return applyStopAndLimit(m_factory, *request) ? request : Ref<CommandRequest>();
}

Ref<CommandRequest> OrderCreation::open(const OrderTypeRow &row)
{
    Ref<CommandRequest> request = newOrder("O");
    // The tests run left to right and stop at the first failure, so a bad range or limit rate is
    // refused before the required parameters are looked at. OpenRange runs only the range step,
    // OpenLimit only the limit step, Open neither.
    if (!request || (row.rateRange && !applyRateRange(m_factory, *request)) ||
        (row.limitRate && !applyLimitRate(m_factory, *request)) || !m_factory.applyRequired(*request, row.type))
        return {};
    m_factory.applyOptional(*request, row.type);
    if (!applyStopAndLimit(m_factory, *request))
        return {};
    // Set after the optional parameters, so the row's text replaces whatever an earlier step may
    // have put under this name. All three types handled here send "OpenLimit".
    request->setParam("OrderType", row.orderType);
    return request;
}

Ref<CommandRequest> OrderCreation::close(const OrderTypeRow &row)
{
    // A net quantity close goes out with stage "O", any other close with "C". The comparison is
    // exact, so "y" or an absent value gives "C"; the null test has to come first because a
    // string_view cannot be made from null.
    const char *netQuantity = m_factory.textOf(param::NetQuantity);
    Ref<CommandRequest> request = newOrder(netQuantity && std::string_view(netQuantity) == "Y" ? "O" : "C");
    if (!request || (row.rateRange && !applyRateRange(m_factory, *request)) ||
        (row.limitRate && !applyLimitRate(m_factory, *request)) || !m_factory.applyRequired(*request, row.type))
        return {};
    m_factory.applyOptional(*request, row.type);
    return applyStopAndLimit(m_factory, *request) ? request : Ref<CommandRequest>();
}

// The type itself fixes the side here: StopEntry is on the stop side, LimitEntry is not.
Ref<CommandRequest> OrderCreation::entry(const OrderTypeRow &row) { return entryOnSide(row.stopSide); }

// Common end of the typed entries and of the entry decided by the market, so an Entry order found
// to be a stop is built just as a StopEntry would be. The rules key follows the side, not the row,
// which is why Entry's own type is never used as a key.
Ref<CommandRequest> OrderCreation::entryOnSide(bool stopSide)
{
    const char *rulesKey = stopSide ? "SE" : "LE";
    Ref<CommandRequest> request = newOrder("O");
    if (!request || !applyRequiredAndSide(*request, rulesKey, stopSide))
        return {};
    m_factory.applyOptional(*request, rulesKey);
    return applyStopAndLimit(m_factory, *request) ? request : Ref<CommandRequest>();
}

// Works down from the table manager to the offer's row, then reads the rate and side. Each missing
// piece sets its own text and returns nullopt, which must be kept apart from false: false means a
// limit entry.
std::optional<bool> OrderCreation::entryIsStop()
{
    const Ref<ICommonTableManager> manager = tableManagerOf(m_factory);
    if (!manager) {
        m_factory.setLastError(texts::kTableManagerNotExist);
        return std::nullopt;
    }
    // Asked before the offers table is fetched, so tables that are switched off get their own
    // text.
    if (manager->getMode() == No) {
        m_factory.setLastError(texts::kTableManagerNotUsed);
        return std::nullopt;
    }
    const Ref<IZTGOffersTable> offers = Ref<IZTGOffersTable>::adopt(manager->getOffersTable());
    if (!offers) {
        m_factory.setLastError(texts::kOffersTableNotExist);
        return std::nullopt;
    }
    // A map that gave only a Symbol has its OfferID by now, because buildOrderByType calls
    // resolveOfferId first.
    const char *offerId = m_factory.textOf(param::OfferID);
    if (!offerId) {
        m_factory.setLastError(formatRequiredParameter("OfferID"));
        return std::nullopt;
    }
    IZTGOfferTableRow *found = nullptr;
    if (!offers->findRow(offerId, found)) {
        m_factory.setLastError(texts::offerRecordNotFound(offerId));
        return std::nullopt;
    }
    // The row is put in a Ref at once, so the returns below need no release of their own. A lookup
    // that succeeds but yields no row is reported separately from one that fails.
    const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(found);
    if (!offer) {
        m_factory.setLastError(texts::offerRecordNull(offerId));
        return std::nullopt;
    }
    ValueMap::Value *rateValue = m_factory.valueOf(param::Rate);
    if (!rateValue) {
        m_factory.setLastError(formatRequiredParameter(m_factory.wireName(param::Rate)));
        return std::nullopt;
    }
    const std::optional<double> rate = numberOf(*rateValue);
    if (!rate) {
        m_factory.setLastError(texts::valueNotNumber(m_factory.rules().getParameterName(param::Rate)));
        return std::nullopt;
    }
    // The comparison below cannot be made without a side, so a missing BuySell is refused here,
    // before a request exists.
    if (!m_side) {
        m_factory.setLastError(formatRequiredParameter(m_factory.rules().getParameterName(param::BuySell)));
        return std::nullopt;
    }
    // A stop entry lies at or beyond the market in the order's direction. With bid 1.1000 and ask
    // 1.1002, a buy at 1.1005 is a stop and at 1.0990 a limit; a sell at 1.0990 is a stop and at
    // 1.1005 a limit. A rate equal to the ask (buy) or bid (sell) counts as a stop.
    return *m_side == OrderSide::Buy ? *rate >= offer->getAsk() : *rate <= offer->getBid();
}

Ref<CommandRequest> OrderCreation::entryByMarket(const OrderTypeRow &)
{
    const std::optional<bool> stop = entryIsStop();
    // Tests whether there is an answer, not the answer itself; a limit entry (false) still goes on
    // to be built.
    return stop ? entryOnSide(*stop) : Ref<CommandRequest>();
}

Ref<CommandRequest> OrderCreation::rangeEntry(const OrderTypeRow &row)
{
    Ref<CommandRequest> request = newOrder("O");
    if (!request || !applyRequiredAndSide(*request, row.type, true))
        return {};
    // The trailing type needs the step applied to both ends of the range; the plain range entry
    // skips this.
    if (row.trailing &&
        (!applyTrailingStep(m_factory, *request, param::TrailStep, param::RateMin, param::PegType,
                            param::PegOffsetMin) ||
         !applyTrailingStep(m_factory, *request, param::TrailStep, param::RateMax, param::PegType,
                            param::PegOffsetMax)))
        return {};
    m_factory.applyOptional(*request, row.type);
    // The stop and limit come first, then the two ends of the range. Both ends share one peg type
    // but have separate offsets, and a failure at either end drops the whole request.
    if (!applyStopAndLimit(m_factory, *request) ||
        !applyAttachedRate(m_factory, *request, param::RateMin, param::PegType, param::PegOffsetMin, true) ||
        !applyAttachedRate(m_factory, *request, param::RateMax, param::PegType, param::PegOffsetMax, true))
        return {};
    request->setParam("OrderType", row.orderType);
    return request;
}

// Builds with stage "C" and, unlike the other builders, does not call applyStopAndLimit: the
// order's own Rate, or its peg values, is the price.
Ref<CommandRequest> OrderCreation::stopLimit(const OrderTypeRow &row)
{
    Ref<CommandRequest> request = newOrder("C");
    if (!request || !applyRequiredAndSide(*request, row.type, row.stopSide))
        return {};
    // Only Stop can trail; a Limit row goes straight to the optional parameters.
    if (row.stopSide &&
        !applyTrailingStep(m_factory, *request, param::TrailStep, param::Rate, param::PegType, param::PegOffset))
        return {};
    m_factory.applyOptional(*request, row.type);
    if (!applyAttachedRate(m_factory, *request, param::Rate, param::PegType, param::PegOffset, true))
        return {};
    return request;
}

/// The side of a BuySell that is present; false, with a text, for anything but a buy or
/// a sell. An absent BuySell is reported by the rules of the type.
bool readSide(OrderRequestFactory &factory, std::optional<OrderSide> &side)
{
    const char *text = factory.textOf(param::BuySell);
    if (!text)
        return true;
    // An unreadable text leaves side empty, so the caller cannot go on with a half-read value.
    side = parseOrderSide(text);
    if (!side)
        factory.setLastError(texts::sideNotBuyOrSell(text));
    return side.has_value();
}

/// The order as built, finished: the side as read, the custom id, the host's request id
/// and party value. Null with the reason.
Ref<CommandRequest> finishOrder(OrderRequestFactory &factory, Ref<CommandRequest> request,
                                std::optional<OrderSide> side)
{
    // Replaces a side that the rules already put on the request and never adds one, so a request
    // built without this parameter stays without it.
    const char *sideName = factory.wireName(param::BuySell);
    // The server sees the side exactly as the builders read it.
    if (side && request->hasParam(sideName))
        request->setParam(sideName, orderSideCode(*side));
    applyCustomId(factory, *request);
    // Can fail, and then the finished request is dropped, so the party value is added only after
    // it.
    if (!factory.applyHostRequestId(request))
        return {};
    applyPartiesValue(factory, *request);
    return request;
}

} // namespace

// Entry point for every order type. The checks shared by all types run first, cheapest first; then
// the row's method builds the request and finishOrder completes it.
Ref<CommandRequest> buildOrderByType(OrderRequestFactory &factory, const OrderCommand &, int)
{
    const char *type = factory.textOf(param::OrderType);
    if (!type || !*type) {
        factory.setLastError(formatRequiredParameter("OrderType"));
        return {};
    }
    // Has to run before the tradable check and the builders, which look the instrument up by
    // OfferID alone.
    if (!resolveOfferId(factory)) {
        factory.setLastError(formatOfferIdOrSymbolAbsent());
        return {};
    }
    if (!isInstrumentTradable(factory)) {
        factory.setLastError(formatInstrumentNotAvailable());
        return {};
    }
    std::optional<OrderSide> side;
    if (!readSide(factory, side))
        return {};
    // Copied so that the refusal below does not depend on the factory's pointer still being valid
    // after a builder has run.
    const std::string typeText = type;
    const OrderTypeRow *row = findOrderType(type);
    // Clears any text left by earlier steps; otherwise the empty test below would take an old text
    // for this builder's reason.
    factory.setLastError({});
    OrderCreation creation(factory, side);
    // An unknown type gives a null request too, so it shares the failure path with a builder that
    // refused.
    Ref<CommandRequest> request = row ? (creation.*(row->build))(*row) : Ref<CommandRequest>();
    if (!request) {
        // A builder's own text is kept. The generic one covers an unknown type and a builder that
        // failed without saying why.
        if (factory.getLastError().empty())
            factory.setLastError(formatOrderTypeNotExist(typeText.c_str()));
        return {};
    }
    return finishOrder(factory, std::move(request), side);
}

} // namespace ztg
