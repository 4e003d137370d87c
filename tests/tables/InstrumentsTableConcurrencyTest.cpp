#include "tables/instruments/InstrumentsTableImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ztg {
namespace {

std::unique_ptr<InstrumentInfo> named(const std::string &name, int digits)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = "1";
    record->Instr = name;
    record->ContractCurrency = name.substr(0, 3);
    record->Digits = digits;
    return record;
}

TEST(InstrumentsTableConcurrency, ReadersKeepWholeRecordsWhileUpdatesRename)
{
    const Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
    table->update(named("AAA/USD", 0));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 2000; ++i)
            table->update(named(i % 2 ? "BBB/USD" : "AAA/USD", i));
        done = true;
    });
    int seen = 0;
    // At least one read, also when the writer is done before this thread starts reading.
    do {
        if (const auto record = table->findByOfferID("1")) {
            // A record is never rewritten: its name and currency always agree.
            EXPECT_EQ(record->ContractCurrency, record->Instr.substr(0, 3));
            ++seen;
        }
        if (const auto byName = table->findByInstrument("BBB/USD")) {
            EXPECT_EQ(byName->OfferID, "1");
        }
    } while (!done);
    writer.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(table->findByOfferID("1")->Digits, 2000);
    EXPECT_TRUE(table->findByInstrument("AAA/USD"));
    EXPECT_FALSE(table->findByInstrument("BBB/USD"));
}

} // namespace
} // namespace ztg
