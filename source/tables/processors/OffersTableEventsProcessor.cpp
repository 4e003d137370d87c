/*
 * Keeps the calculated columns of offer rows current as rows are added, changed and deleted. A
 * changed row is completed from the one it replaces, priced into the base currency and compared
 * with it; only if something differs do the price event, the recalculation of offers converting
 * through it and the changed event follow, in that order. Pricing reuses a ResolvedOffer kept in
 * m_resolved where it can, while m_dependants records which pairs each offer reads. m_resolved is
 * cleared when an added, newly priced or deleted offer may alter conversion paths.
 */
#include "tables/processors/OffersTableEventsProcessor.h"

#include "calculators/ConversionPath.h"
#include "tables/processors/ManagerTables.h"
#include "tables/processors/OfferComparison.h"
#include "tables/processors/RowComparison.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string_view>

namespace ztg {

namespace {

// Column numbers as in OfferColumns, not validity flags. PipCost has no flag, so the columns after
// it are one higher than their flag: DefaultSortOrder is column 32 but flag 31.
constexpr int kPipCostBit = 27;
constexpr int kDefaultSortOrderBit = 32;
constexpr int kFractionalPipSizeBit = 33;
constexpr int kForex = 1;

// The new row is already in the table: hosts may be reading it.
template <auto Field>
void copyField(OfferData &to, const OfferData &from)
{
    copyCell(to.*Field, from.*Field);
}

struct CompletedColumn
{
    int flag; // the row's validity flag of the column
    void (*copy)(OfferData &, const OfferData &);
    bool validAgain; // completed columns that count as sent
};

/// The offer columns with a validity flag, in column order (PipCost has none).
constexpr std::array kCompletedColumns = std::to_array<CompletedColumn>({
    {0, copyField<&OfferData::OfferID>, false},
    {1, copyField<&OfferData::Instrument>, false},
    {2, copyField<&OfferData::QuoteID>, false},
    {3, copyField<&OfferData::Bid>, true},
    {4, copyField<&OfferData::Ask>, true},
    {5, copyField<&OfferData::Low>, false},
    {6, copyField<&OfferData::High>, false},
    {7, copyField<&OfferData::Volume>, false},
    {8, copyField<&OfferData::Time>, true},
    {9, copyField<&OfferData::BidTradable>, false},
    {10, copyField<&OfferData::AskTradable>, false},
    {11, copyField<&OfferData::SellInterest>, false},
    {12, copyField<&OfferData::BuyInterest>, false},
    {13, copyField<&OfferData::ContractCurrency>, false},
    {14, copyField<&OfferData::Digits>, false},
    {15, copyField<&OfferData::PointSize>, false},
    {16, copyField<&OfferData::SubscriptionStatus>, true},
    {17, copyField<&OfferData::InstrumentType>, false},
    {18, copyField<&OfferData::ContractMultiplier>, false},
    {19, copyField<&OfferData::TradingStatus>, false},
    {20, copyField<&OfferData::ValueDate>, false},
    {21, copyField<&OfferData::BidID>, false},
    {22, copyField<&OfferData::AskID>, false},
    {23, copyField<&OfferData::BidExpireDate>, false},
    {24, copyField<&OfferData::AskExpireDate>, false},
    {25, copyField<&OfferData::DividendSell>, false},
    {26, copyField<&OfferData::DividendBuy>, false},
    {27, copyField<&OfferData::BidChangeDirection>, false},
    {28, copyField<&OfferData::AskChangeDirection>, false},
    {29, copyField<&OfferData::HiChangeDirection>, false},
    {30, copyField<&OfferData::LowChangeDirection>, false},
    {31, copyField<&OfferData::DefaultSortOrder>, false},
    {32, copyField<&OfferData::FractionalPipSize>, false},
});
// completeFromPrevious uses a flag number as the index into this array, so a missing or misplaced
// entry would copy the wrong field; the two asserts turn that into a build error.
static_assert(kCompletedColumns.size() == OfferRow::kValidityFlags);
static_assert([] {
    for (std::size_t flag = 0; flag < kCompletedColumns.size(); ++flag) {
        if (kCompletedColumns[flag].flag != static_cast<int>(flag))
            return false;
    }
    return true;
}(), "kCompletedColumns is indexed by flag");

void completeFromPrevious(OfferRow &row, const OfferRow &previous)
{
    // A flag is cleared only for a field the server did not send, and most price rows
    // have none: walk the cleared ones, in column order.
    constexpr uint64_t kAllFlags = (uint64_t{1} << OfferRow::kValidityFlags) - 1;
    // With flags 3 and 8 cleared, missing is 0x108: the lowest set bit gives 3, missing & (missing
    // - 1) removes it, and the next pass gives 8. The mask keeps bits beyond the last flag from
    // indexing past the array.
    for (uint64_t missing = ~row.validityFlags() & kAllFlags; missing != 0; missing &= missing - 1) {
        const CompletedColumn &column = kCompletedColumns[static_cast<std::size_t>(std::countr_zero(missing))];
        column.copy(row.data(), previous.data());
        // Bid, Ask, Time and SubscriptionStatus count as sent once completed; the other columns
        // hold the previous value but keep their flag cleared.
        if (column.validAgain)
            row.setValidityFlag(column.flag, true);
    }
}

// The pip-cost fields are the library's own: a new row starts from the previous row's, so
// a quote that cannot be converted keeps the last figures instead of zeros.
void carryPipCost(OfferData &offer, const OfferData &previous)
{
    copyCell(offer.PipCost, previous.PipCost);
    copyCell(offer.PipCostBid, previous.PipCostBid);
    copyCell(offer.PipCostAsk, previous.PipCostAsk);
    copyCell(offer.PipCostMode, previous.PipCostMode);
    copyCell(offer.PipCostRatio, previous.PipCostRatio);
    copyCell(offer.PipCostRatioBid, previous.PipCostRatioBid);
    copyCell(offer.PipCostRatioAsk, previous.PipCostRatioAsk);
    copyCell(offer.ConversionFactor, previous.ConversionFactor);
}

// Equal prices give 0, and so does a NaN on either side, since both comparisons fail.
int changeDirection(double previous, double current)
{
    if (previous > current)
        return -1;
    return current > previous ? 1 : 0;
}

void setChangeDirections(OfferData &offer, const OfferData &previous)
{
    writeCell(offer.AskChangeDirection, changeDirection(previous.Ask, offer.Ask));
    writeCell(offer.BidChangeDirection, changeDirection(previous.Bid, offer.Bid));
    writeCell(offer.HiChangeDirection, changeDirection(previous.High, offer.High));
    writeCell(offer.LowChangeDirection, changeDirection(previous.Low, offer.Low));
}

bool samePair(const CurrencyViews &pair, std::string_view a, std::string_view b)
{
    return (pair.base == a && pair.quote == b) || (pair.base == b && pair.quote == a);
}

// Every leg of a conversion path names the base currency, USD or EUR.
bool canBeAConversionLeg(const CurrencyViews &pair, std::string_view baseCurrency)
{
    // An empty base currency is passed over, since it would otherwise match any pair with an empty
    // currency name.
    for (const std::string_view currency : {baseCurrency, std::string_view("USD"), std::string_view("EUR")}) {
        if (!currency.empty() && (pair.base == currency || pair.quote == currency))
            return true;
    }
    return false;
}

constexpr std::array<std::string_view, 2> kCrossCurrencies = {"USD", "EUR"};

// Whether the pair can be a leg of any of the offer's paths: a pair of its own base or
// quote currency, or the second leg of a cross into the base currency.
bool mayServeAPath(const CurrencyViews &own, const CurrencyViews &pair, std::string_view baseCurrency)
{
    if (pair.base == own.base || pair.base == own.quote || pair.quote == own.base || pair.quote == own.quote)
        return true;
    // For a GBP/CHF offer into JPY, the pair USD/JPY shares no currency with the offer, yet it can
    // be the second leg of CHF to USD to JPY.
    for (const std::string_view via : kCrossCurrencies) {
        if (samePair(pair, via, baseCurrency))
            return true;
    }
    return false;
}

// Whether the offer's conversion path prices through the pair, or the pair may give it a
// path: any such pair when it has none, and one that has just become priced when it has
// one, since an earlier path may open.
bool convertsThrough(const OfferData &offer, const CurrencyViews &pair, std::string_view baseCurrency,
                     bool pairNewlyPriced)
{
    const CurrencyViews own = currenciesOf(offer);
    const bool throughOtherPairs = offer.PipCostMode >= pipCostMode::QuotePair;
    if (throughOtherPairs && pairNewlyPriced && mayServeAPath(own, pair, baseCurrency))
        return true;
    switch (offer.PipCostMode) {
    case pipCostMode::QuotePair:
        return samePair(pair, own.quote, baseCurrency);
    case pipCostMode::BasePair:
        return samePair(pair, own.base, baseCurrency);
    case pipCostMode::QuoteCross:
    case pipCostMode::BaseCross: {
        // The mode says which currency is converted but not whether by way of USD or EUR, so the
        // legs of both count: an AUD/CAD offer in QuoteCross mode into GBP answers to CAD/USD,
        // USD/GBP, CAD/EUR and EUR/GBP.
        const std::string_view from = offer.PipCostMode == pipCostMode::QuoteCross ? own.quote : own.base;
        for (const std::string_view via : kCrossCurrencies) {
            if (samePair(pair, from, via) || samePair(pair, via, baseCurrency))
                return true;
        }
        return false;
    }
    case pipCostMode::NoPath:
        return mayServeAPath(own, pair, baseCurrency);
    default:
        return false;
    }
}

// Table rows compare by their records; a reader row is read through its own column list.
bool offerChanged(OfferRow &row, OfferRow *previous)
{
    if (previous && !row.isReaderRow() && !previous->isReaderRow())
        return compareOffers(row.data(), previous->data());
    return compareRowColumns(row, previous);
}

double midOf(const OfferData &offer) { return (offer.Bid + offer.Ask) * 0.5; }

// A figure of 0 leaves the row's earlier cost and ratio in place and keeps the zero out of the
// division; the mode and ConversionFactor are written in any case. For 100000 units and a pip
// worth 10 the ratio is 10000. Of these fields only PipCost is a table column, so only it has a
// changed bit.
void storePipCost(OfferData &offer, const PipCostFigures &figures, double units)
{
    writeCell(offer.PipCostMode, figures.mode);
    if (figures.pip != 0.0) {
        offer.changedColumns.assign(offer.PipCost, figures.pip, kPipCostBit);
        writeCell(offer.PipCostRatio, units / figures.pip);
    }
    writeCell(offer.ConversionFactor, figures.rate);
    if (figures.pipBid != 0.0) {
        writeCell(offer.PipCostBid, figures.pipBid);
        writeCell(offer.PipCostRatioBid, units / figures.pipBid);
    }
    if (figures.pipAsk != 0.0) {
        writeCell(offer.PipCostAsk, figures.pipAsk);
        writeCell(offer.PipCostRatioAsk, units / figures.pipAsk);
    }
}

} // namespace

std::optional<int> pointSizeDecimals(double pointSize)
{
    if (!(pointSize > 0.0) || !std::isfinite(pointSize))
        return std::nullopt;
    // For 0.0001 the logarithm is -4, and 4 + 0.5 is cut to 4; the half absorbs a logarithm that
    // comes out just under the whole number.
    return static_cast<int>(std::fabs(std::log10(pointSize)) + 0.5);
}

// Five digits with a point size of 0.0001 give 5 - 4 = 1 fractional digit. A point size that is
// zero, negative or not finite leaves the current value.
int fractionalPipSize(int digits, double pointSize, int current)
{
    const std::optional<int> decimals = pointSizeDecimals(pointSize);
    return decimals ? digits - *decimals : current;
}

void OffersTableEventsProcessor::calcOffer(OfferRow &row) { calculate(row, calculationContext()); }

// One context serves a whole event, so the changed offer and those recalculated after it use the
// same base currency text and tables. Without a manager it stays empty, and calculate returns at
// once.
OffersTableEventsProcessor::CalculationContext OffersTableEventsProcessor::calculationContext() const
{
    CalculationContext context;
    context.owner = manager();
    if (!context.owner)
        return context;
    context.baseCurrency = context.owner->getBaseCurrency(); // read once: it is read under a lock
    context.instruments = instrumentsTableOf(context.owner);
    context.offers = Ref<IZTGOffersTable>::adopt(context.owner->getOffersTable());
    return context;
}

std::shared_ptr<const ResolvedOffer> OffersTableEventsProcessor::calculate(OfferRow &row,
                                                                           const CalculationContext &context)
{
    if (!context.owner)
        return nullptr;
    // Read before fillCalculatedFields, which may overwrite it.
    const int modeBefore = row.data().PipCostMode;
    bool reused = false;
    std::shared_ptr<const ResolvedOffer> resolved = fillCalculatedFields(row, context, reused);
    // The offer is filed by its last calculation, which used the same resolution: with its
    // mode unchanged too, nothing its filing follows from has changed.
    if (!(reused && row.data().PipCostMode == modeBefore))
        m_dependants.track(row.data(), context.baseCurrency);
    return resolved;
}

std::shared_ptr<const ResolvedOffer> OffersTableEventsProcessor::fillCalculatedFields(OfferRow &row,
                                                                                      const CalculationContext &context,
                                                                                      bool &reused)
{
    OfferData &offer = row.data();
    if (!context.instruments)
        return nullptr;
    double rate = 1.0;
    std::shared_ptr<const ResolvedOffer> resolved = resolve(offer, context, rate, reused);
    if (!resolved)
        return nullptr;
    const InstrumentInfo &info = *resolved->instrument;
    // A forex offer takes the larger of two unit sizes: 1000 against a least size of 5000 gives
    // 5000. Other instruments scale theirs, so a size of 10 with a multiplier of 0.5 gives 5.
    const double units = info.InstrumentType == kForex
                             ? static_cast<double>(std::max(info.BaseUnitSize, context.owner->getLeastBaseUnitSize()))
                             : info.BaseUnitSize * offer.ContractMultiplier;
    // The resolution is const and may be used again by later calculations, so the present rate
    // goes into a copy of its path.
    ConversionPath path = resolved->route.path;
    path.rate = rate;
    const PipCostFigures figures = convertPipValue(path, offer.PointSize * units, offer.Bid, offer.Ask);
    // On a path through the offer's own price, a Bid or Ask that cannot serve as a divisor holds
    // back the whole store, mode included, and the row keeps the figures it had. Other paths are
    // stored regardless.
    const bool ownPricesDivide = !path.throughOwnPrice || (figures.priced && isDivisorPrice(offer.Bid) &&
                                                           isDivisorPrice(offer.Ask));
    if (ownPricesDivide)
        storePipCost(offer, figures, units);
    offer.changedColumns.assign(offer.DefaultSortOrder, info.DefaultSortOrder, kDefaultSortOrderBit);
    // The resolved decimals save a logarithm while the row still has the PointSize they were made
    // from.
    const std::optional<int> decimals =
        offer.PointSize == resolved->pointSize ? resolved->pointDecimals : pointSizeDecimals(offer.PointSize);
    offer.changedColumns.assign(offer.FractionalPipSize, decimals ? offer.Digits - *decimals : offer.FractionalPipSize,
                                kFractionalPipSizeBit);
    return resolved;
}

std::shared_ptr<const ResolvedOffer> OffersTableEventsProcessor::resolve(const OfferData &offer,
                                                                         const CalculationContext &context,
                                                                         double &rate, bool &reused)
{
    std::shared_ptr<const ResolvedOffer> kept = m_resolved.find(offer.OfferID.view(), *context.instruments);
    // A kept resolution saves the search for a route, not the pricing: priceRoute works out the
    // rate again from present offers. If the route can no longer be priced, or was made for other
    // currencies, the offer is resolved afresh.
    reused = kept && kept->madeFor(offer, context.baseCurrency) && context.offers &&
             priceRoute(*context.offers, kept->route, rate, context.changed);
    if (reused)
        return kept;
    std::shared_ptr<const ResolvedOffer> fresh = resolveAfresh(offer, context);
    // Replaces whatever a failed priceRoute may have left in rate. When fresh is null the caller
    // stops before using it.
    if (fresh)
        rate = fresh->route.path.rate;
    return fresh;
}

std::shared_ptr<const ResolvedOffer> OffersTableEventsProcessor::resolveAfresh(const OfferData &offer,
                                                                               const CalculationContext &context)
{
    InstrumentsTableImpl &instruments = *context.instruments;
    // A version taken after the reads could vouch for data read before a concurrent change to the
    // instruments.
    const std::uint64_t version = instruments.version(); // before anything is read
    std::shared_ptr<const InstrumentInfo> info = instruments.findByInstrument(offer.Instrument.c_str());
    // Nothing is kept for an unknown instrument, so the next calculation searches for it again.
    if (!info)
        return nullptr;
    auto resolved = std::make_shared<ResolvedOffer>();
    resolved->instrumentName = offer.Instrument.view();
    resolved->contractCurrency = offer.ContractCurrency.view();
    resolved->baseCurrency = context.baseCurrency;
    resolved->route =
        findConversionRoute(context.owner, splitSymbol(offer.Instrument.c_str(), offer.ContractCurrency.c_str()),
                            context.baseCurrency, info->InstrumentType);
    // Moved only now, because findConversionRoute above still reads InstrumentType through info.
    resolved->instrument = std::move(info);
    resolved->entry = instruments.findEntry(offer.OfferID.c_str());
    resolved->pointSize = offer.PointSize;
    resolved->pointDecimals = pointSizeDecimals(offer.PointSize);
    m_resolved.keep(offer.OfferID.view(), resolved, instruments, version);
    return resolved;
}

void OffersTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    auto &offer = *static_cast<OfferRow *>(row); // the table stores only its own rows
    m_resolved.clear(); // a new offer may give other offers an earlier path
    CalculationContext context = calculationContext();
    const std::shared_ptr<const ResolvedOffer> resolved = calculate(offer, context);
    offer.setEventsProcessor(this);
    firePriceEvent(offer, resolved.get());
    // A new offer counts as newly priced, so if its pair can be a leg, the whole table is visited
    // and not just the filed dependants.
    recalcConvertedOffers(offer, true, context);
    fireAdded(rowID, row);
}

void OffersTableEventsProcessor::onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous)
{
    auto &offer = *static_cast<OfferRow *>(row);
    auto *old = static_cast<OfferRow *>(previous);
    // A missing old row, or one whose middle price could not divide, means that this pair may only
    // now become usable as a leg. The resolutions have to be cleared before calculate, which would
    // otherwise reuse them.
    const bool newlyPriced = !old || !isDivisorPrice(midOf(old->data()));
    if (newlyPriced)
        m_resolved.clear(); // its pair may come before the paths other offers were given
    if (old) {
        // Both copies come before calculate: it reads Bid, Ask and PointSize, which must be
        // complete, and it leaves the pip-cost fields untouched when it cannot price the offer.
        completeFromPrevious(offer, *old);
        carryPipCost(offer.data(), old->data());
    }
    CalculationContext context = calculationContext();
    const std::shared_ptr<const ResolvedOffer> resolved = calculate(offer, context);
    // Follows the completion, so a price the server did not send equals the old one and gets
    // direction 0. It precedes the comparison because the directions are columns too.
    if (old)
        setChangeDirections(offer.data(), old->data());
    // For table rows this rewrites the whole changed mask, replacing the bits set during
    // calculation, so each column has to be final by now. An update that alters no column ends
    // here without events.
    if (!offerChanged(offer, old))
        return;
    firePriceEvent(offer, resolved.get());
    recalcConvertedOffers(offer, newlyPriced, context);
    // Fired last, when the offers priced through this one already carry their new pip costs.
    fireChanged(rowID, row);
}

void OffersTableEventsProcessor::onDeleted(const char *rowID, IZTGRow *row)
{
    auto &offer = *static_cast<OfferRow *>(row);
    offer.setEventsProcessor(nullptr);
    // Otherwise candidatesFor would go on naming an offer that has left the table.
    m_dependants.forget(offer.data().OfferID.view());
    m_resolved.clear(); // paths through it are gone
    fireDeleted(rowID, row);
}

IZTGOffersTable *OffersTableEventsProcessor::offersTable()
{
    // Relaxed order is enough: threads that both find null work out the same pointer and store the
    // same value. A failed cast stays null and is tried again on the next call.
    IZTGOffersTable *offers = m_offersTable.load(std::memory_order_relaxed);
    if (!offers) {
        offers = dynamic_cast<IZTGOffersTable *>(&table());
        m_offersTable.store(offers, std::memory_order_relaxed);
    }
    return offers;
}

void OffersTableEventsProcessor::firePriceEvent(const OfferRow &row, const ResolvedOffer *resolved)
{
    // The resolution already holds the entry, which saves a search by OfferID; without one the
    // entry is looked up, and if none is found no event fires.
    if (resolved && resolved->entry) {
        resolved->entry->priceEvent().fire();
        return;
    }
    if (const std::shared_ptr<InstrumentEntry> entry = instrumentEntryOf(manager(), row.data().OfferID.c_str()))
        entry->priceEvent().fire();
}

void OffersTableEventsProcessor::recalcConvertedOffers(OfferRow &changed, bool newlyPriced,
                                                       CalculationContext &context)
{
    if (!context.owner)
        return;
    // Set before any recalculation, because resolve passes it to priceRoute along with the offers
    // table.
    context.changed = &changed;
    const std::string_view baseCurrency = context.baseCurrency;
    const CurrencyViews pair = currenciesOf(changed.data());
    if (!canBeAConversionLeg(pair, baseCurrency))
        return;
    const auto recalc = [&](const Ref<OfferRow> &offer) {
        OfferData &data = offer->data();
        // Both ways of visiting need this test: the full walk brings every offer, and the index
        // adds the offers without a path whatever the pair. The changed offer itself has already
        // been calculated.
        if (offer.get() == &changed || !convertsThrough(data, pair, baseCurrency, newlyPriced))
            return;
        const double pipCost = data.PipCost;
        const double factor = data.ConversionFactor;
        const int mode = data.PipCostMode;
        const std::shared_ptr<const ResolvedOffer> resolved = calculate(*offer, context);
        // The negated equality makes a NaN count as a move. A dependent offer gets a price event
        // only, and calculate does not lead back here, so one change makes one pass and no chain.
        if (!(pipCost == data.PipCost && factor == data.ConversionFactor && mode == data.PipCostMode))
            firePriceEvent(*offer, resolved.get());
    };
    // No value means visit every offer, while an empty list means visit none.
    const std::optional<std::vector<std::string>> dependants =
        newlyPriced ? std::nullopt : m_dependants.candidatesFor(pair, baseCurrency, changed.data().OfferID.view());
    // A newly priced pair may open a path to any offer (and offers filed under another
    // base currency read other pairs): only then is every offer visited.
    if (!dependants) {
        IZTGTableIterator iterator;
        IZTGRow *found = nullptr;
        while (table().getNextGenericRow(iterator, found))
            recalc(Ref<OfferRow>::adopt(static_cast<OfferRow *>(found)));
        return;
    }
    IZTGOffersTable *offers = dependants->empty() ? nullptr : offersTable();
    // The ids are copies, so the index is not locked while calculate files offers again through
    // track. A row that has left the table meanwhile is simply not found.
    for (const std::string &id : *dependants) {
        IZTGOfferTableRow *found = nullptr;
        if (offers && offers->findRow(id.c_str(), found))
            recalc(Ref<OfferRow>::adopt(static_cast<OfferRow *>(found)));
    }
}

} // namespace ztg
