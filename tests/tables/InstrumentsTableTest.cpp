/*
 * Checks how the instruments table stores, merges and announces records. An update for a known
 * offer id is merged with the stored record into a new one, which both the id lookup and the name
 * lookup then return. Records handed out earlier stay as they were, so a reader can keep one
 * without a lock.
 */
#include "tables/instruments/InstrumentsTableImpl.h"

#include "common/ThreadSafeAddRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

// A set bit in absentMask marks a field the update does not carry. The default of 0 marks none.
std::unique_ptr<InstrumentInfo> record(const char *offerId, const char *name, uint32_t absentMask = 0)
{
    auto r = std::make_unique<InstrumentInfo>();
    r->OfferID = offerId;
    r->Instr = name;
    r->absentMask = absentMask;
    return r;
}

// Puts both kinds of call into one list, so their order is checked as well as their number.
class Recorder final : public TThreadSafeAddRefImpl<IInstrumentsTableListener>
{
public:
    void onInstrumentAdded(const std::shared_ptr<const InstrumentInfo> &r) override { calls.push_back("+" + r->Instr); }
    void onInstrumentUpdated(const std::shared_ptr<const InstrumentInfo> &r) override { calls.push_back("~" + r->Instr); }
    std::vector<std::string> calls;
};

TEST(InstrumentsTable, ARenameIsFoundUnderTheNewNameOnly)
{
    const Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
    table->update(record("1", "EUR/USD"));
    table->update(record("1", "EURUSD"));
    EXPECT_FALSE(table->findByInstrument("EUR/USD"));
    ASSERT_TRUE(table->findByInstrument("EURUSD"));
    EXPECT_EQ(table->findByInstrument("EURUSD")->OfferID, "1");
    // A null key finds nothing; it is not an error.
    EXPECT_FALSE(table->findByInstrument(nullptr));
    EXPECT_FALSE(table->findByOfferID(nullptr));
}

TEST(InstrumentsTable, AMergeCopiesPresentFieldsIntoANewRecord)
{
    const Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
    auto first = record("1", "EUR/USD", 1u << instrumentBit::DividendBuy);
    first->Digits = 5;
    first->InstrumentAttribute = "A";
    first->TradingStatus = "T";
    table->update(std::move(first));
    const std::shared_ptr<const InstrumentInfo> before = table->findByOfferID("1");

    // The name is empty and both of its marked fields count as absent, so the merge must keep
    // EUR/USD and T instead of blanking them.
    auto update = record("1", "", 1u << instrumentBit::Instr | 1u << instrumentBit::TradingStatus);
    update->Digits = 3;
    update->InstrumentAttribute = "B";
    update->OfferID = "1";
    table->update(std::move(update));

    const std::shared_ptr<const InstrumentInfo> after = table->findByOfferID("1");
    EXPECT_NE(before, after);
    EXPECT_EQ(before->Digits, 5); // a reader's record never changes under it
    EXPECT_EQ(after->Digits, 3);
    EXPECT_EQ(after->Instr, "EUR/USD");
    EXPECT_EQ(after->TradingStatus, "T");
    // The attribute is not marked absent in the update, yet the merge keeps the first record's
    // value.
    EXPECT_EQ(after->InstrumentAttribute, "A");
    // The mask also stays that of the first record: the update's two bits are not added to it.
    EXPECT_EQ(after->absentMask, 1u << instrumentBit::DividendBuy);
    EXPECT_EQ(table->findByInstrument("EUR/USD"), after);
}

TEST(InstrumentsTable, ListenersAreToldOncePerSubscription)
{
    const Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
    const Ref<Recorder> recorder = makeRef<Recorder>();
    table->subscribe(recorder.get());
    table->subscribe(recorder.get());
    table->update(record("1", "EUR/USD"));
    table->unsubscribe(recorder.get());
    table->update(record("1", "EURUSD"));
    // This removes the second subscription. The call after it finds none left and has no effect.
    table->unsubscribe(recorder.get());
    table->unsubscribe(recorder.get());
    table->update(record("2", "USD/JPY"));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"+EUR/USD", "+EUR/USD", "~EURUSD"}));
}

} // namespace
} // namespace ztg
