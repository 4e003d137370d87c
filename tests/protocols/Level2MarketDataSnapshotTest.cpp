/*
 * Simulated level 2 snapshot messages go through the general message parser, and the resulting
 * objects are checked down to their quotes and price entries. The same kind of message is also
 * turned into a response, to show that a snapshot arriving by itself reaches the host under its
 * own type and request id. A missing quote list and an empty one are kept apart: the first is
 * refused, the second is a valid snapshot without quotes.
 */
#include "SimMessages.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/responses/CLevel2MarketDataSnapshot.h"
#include "protocols/responses/Level2MarketDataSnapshotResponse.h"
#include "protocols/responses/ResponseCreation.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <ctime>

namespace ztg {
namespace {

using transport::IFixDefs;

constexpr double kJanuary5At0930 = 1704447000; // 2024-01-05 09:30:00 UTC, seconds since 1970
// The same moment in OLE days: 1704447000 / 86400 + 25569, where 25569 is the day number of
// 1970-01-01.
constexpr double kJanuary5At0930Ole = 45296.395833333336;

// Parses through the general entry point and narrows the result. Adopting takes over the reference
// fromMessage returns; sharing then adds one for the caller, so the snapshot survives when object
// goes out of scope. A refused message ends as an empty Ref.
Ref<CLevel2MarketDataSnapshot> parsed(transport::FieldGroup message)
{
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
    auto *snapshot = dynamic_cast<CLevel2MarketDataSnapshot *>(object.get());
    return Ref<CLevel2MarketDataSnapshot>::share(snapshot);
}

TEST(Level2MarketDataSnapshot, KeepsBidAskHighAndLowEntriesOfEachQuoteInOrder)
{
    // The three quotes differ in what they lack: the first is complete, the second has neither
    // time nor entry list, the third has a list with nothing in it. The volume and untyped entries
    // come last, so the four kept ones retain indexes 0 to 3.
    const auto snapshot = parsed(sim::level2Snapshot(
        "MD1", {{1, kJanuary5At0930, 250,
                 std::vector<sim::SimPriceEntry>{{IFixDefs::MDENTRYTYPE_BID, 1.1, 1000, "A", "LP1"},
                                                 {IFixDefs::MDENTRYTYPE_ASK, 1.2, 2000},
                                                 {IFixDefs::MDENTRYTYPE_HIGH, 1.3},
                                                 {IFixDefs::MDENTRYTYPE_LOW, 1.0},
                                                 {IFixDefs::MDENTRYTYPE_VOLUME, 7},
                                                 {"", 9}}},
                {2, 0, 0, std::nullopt},
                {3, kJanuary5At0930, 1, std::vector<sim::SimPriceEntry>{}}}));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->requestId(), "MD1");
    const auto &quotes = snapshot->getQuotes();
    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes[0]->getSymbolID(), 1);
    EXPECT_EQ(quotes[0]->getVolume(), 250);
    EXPECT_NEAR(quotes[0]->getDateTime(), kJanuary5At0930Ole, 1e-9);
    const auto &entries = quotes[0]->getPriceEntries();
    ASSERT_EQ(entries.size(), 4u) << "the volume entry and the entry without a known type are skipped";
    const int types[] = {CMDPriceEntry::Bid, CMDPriceEntry::Ask, CMDPriceEntry::High, CMDPriceEntry::Low};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i]->getType(), types[i]) << i;
    EXPECT_DOUBLE_EQ(entries[0]->getPrice(), 1.1);
    EXPECT_DOUBLE_EQ(entries[0]->getAmount(), 1000);
    EXPECT_EQ(entries[0]->getQuoteCondition(), "A");
    EXPECT_EQ(entries[0]->getOriginator(), "LP1");
    EXPECT_EQ(entries[1]->getQuoteCondition(), "");

    EXPECT_TRUE(quotes[1]->getPriceEntries().empty()) << "a quote without its entry list";
    // The current time by the same conversion to OLE days. The ten seconds of tolerance cover the
    // time that passes between parsing and this line.
    const double now = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400;
    EXPECT_NEAR(quotes[1]->getDateTime(), now, 10.0 / 86400) << "a quote without its time is of now";
    EXPECT_TRUE(quotes[2]->getPriceEntries().empty());
}

TEST(Level2MarketDataSnapshot, AMessageWithoutItsQuoteListIsRefused)
{
    // Only the type is set, so the message is recognised and it is the parse that turns it down,
    // for the response path as well.
    transport::FieldGroup withoutList;
    withoutList.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH);
    EXPECT_FALSE(parsed(withoutList));
    EXPECT_FALSE(createResponseFromMessage(&withoutList));
    const auto empty = parsed(sim::level2Snapshot("MD1", {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->getQuotes().empty());
}

TEST(Level2MarketDataSnapshot, BecomesAPushedResponseOfItsOwnType)
{
    transport::FieldGroup message = sim::level2Snapshot("MD1", {{1, kJanuary5At0930, 1, std::nullopt}});
    const Ref<Response> response = createResponseFromMessage(&message);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->getType(), Level2MarketDataSnapshot);
    EXPECT_STREQ(response->getRequestID(), "MD1");
    const auto *level2 = dynamic_cast<Level2MarketDataSnapshotResponse *>(response.get());
    ASSERT_TRUE(level2);
    EXPECT_EQ(level2->getSnapshot().getQuotes().size(), 1u);
}

} // namespace
} // namespace ztg
