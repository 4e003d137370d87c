#include "tables/processors/ResolvedOffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace ztg {
namespace {

constexpr int kUpdates = 5000;

std::unique_ptr<InstrumentInfo> instrument(int baseUnitSize)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = "1";
    record->Instr = "EUR/USD";
    record->BaseUnitSize = baseUnitSize;
    return record;
}

// The offers' writer keeps resolutions (and clears them, as an added offer does) while
// the instruments are updated and another thread finds them: no race, and once the
// updates end no resolution made from an earlier record is found.
TEST(ResolvedOffersConcurrency, NoResolutionOlderThanTheInstrumentsIsFound)
{
    const Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    instruments->update(instrument(0));
    ResolvedOffers resolved;
    std::atomic<bool> updated{false};
    std::thread updating([&] {
        for (int i = 1; i <= kUpdates; ++i)
            instruments->update(instrument(i));
        updated = true;
    });
    std::thread keeping([&] {
        for (int i = 0; !updated; ++i) {
            const std::uint64_t version = instruments->version();
            auto made = std::make_shared<ResolvedOffer>();
            made->instrument = instruments->findByOfferID("1");
            resolved.keep("1", std::move(made), *instruments, version);
            if (i % 7 == 0)
                resolved.clear();
        }
    });
    int found = 0;
    while (!updated) {
        if (const std::shared_ptr<const ResolvedOffer> kept = resolved.find("1", *instruments); kept && kept->instrument)
            ++found;
    }
    updating.join();
    keeping.join();
    const std::shared_ptr<const ResolvedOffer> last = resolved.find("1", *instruments);
    EXPECT_TRUE(!last || last->instrument->BaseUnitSize == kUpdates);
    RecordProperty("found", found);
}

} // namespace
} // namespace ztg
