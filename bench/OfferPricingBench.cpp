// One price push through the offers table's processor over a table of 300 offers in a
// EUR-based login, 296 of them "Cnnn/USD" converted through EUR/USD:
//  - Push/OwnPrice: EUR/USD (priced through its own mid), after which the 296 offers
//    converted through it are re-priced;
//  - Push/QuotePair: GBP/USD, a possible conversion leg that no offer uses: the table is
//    walked, nothing is re-priced;
//  - Push/QuoteCross: XAU/AUD, which no path can use: no walk.
// Like with like: each run replaces one row of the same table; ns per push; no goal.
#include "tables/generic/GenericTables.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ztg;

class PricingTables final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    InstrumentsTable *getInstrumentsTable() override { return instruments.share(); }
    IZTGOffersTable *getOffersTable() override { return offers.share(); }
    IZTGTable *getTableByType(ZTGTableType type) override { return type == Offers ? offers.share() : nullptr; }
    const char *getBaseCurrency() override { return "EUR"; }

    void add(const std::string &offerId, const std::string &name, double price)
    {
        auto info = std::make_unique<InstrumentInfo>();
        info->OfferID = offerId;
        info->Instr = name;
        info->InstrumentType = 1;
        info->BaseUnitSize = 10000;
        info->PointSize = 0.0001;
        instruments->update(std::move(info));
        push(offerId, name, price);
    }

    void push(const std::string &offerId, const std::string &name, double price)
    {
        auto record = std::make_unique<OfferData>();
        record->OfferID = offerId;
        record->Instrument = name;
        record->PointSize = 0.0001;
        record->Digits = 5;
        record->Bid = price;
        record->Ask = price + 0.0002;
        offers->addRow(makeRef<OfferRow>(std::move(record), false).get());
    }

    Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    Ref<GenericOffersTable> offers = makeRef<GenericOffersTable>(this);
};

Ref<PricingTables> &tables()
{
    static Ref<PricingTables> made = [] {
        Ref<PricingTables> t = makeRef<PricingTables>();
        t->add("1", "EUR/USD", 1.1);
        t->add("2", "GBP/USD", 1.25);
        t->add("3", "AUD/USD", 0.65);
        t->add("4", "XAU/AUD", 3000);
        for (int i = 5; i < 300; ++i) {
            std::string name = std::to_string(i);
            name.insert(0, 1, 'C').append("/USD");
            t->add(std::to_string(i), name, 1.0 + i * 0.001);
        }
        return t;
    }();
    return made;
}

void push(benchmark::State &state, const char *offerId, const char *name, double price)
{
    Ref<PricingTables> &t = tables();
    int tick = 0;
    for (auto _ : state)
        t->push(offerId, name, price + (++tick % 2) * 0.0001);
}

void BM_PushOwnPrice(benchmark::State &state) { push(state, "1", "EUR/USD", 1.1); }
void BM_PushQuotePair(benchmark::State &state) { push(state, "2", "GBP/USD", 1.25); }
void BM_PushQuoteCross(benchmark::State &state) { push(state, "4", "XAU/AUD", 3000); }

BENCHMARK(BM_PushOwnPrice)->Name("Push/OwnPrice");
BENCHMARK(BM_PushQuotePair)->Name("Push/QuotePair");
BENCHMARK(BM_PushQuoteCross)->Name("Push/QuoteCross");

} // namespace

BENCHMARK_MAIN();
