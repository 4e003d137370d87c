/*
 * Pushes update texts through a reader factory and checks the readers it returns: which rows they
 * hold, their kinds and their server time. A push is a header line followed by rows of table code,
 * kind letter and fields. The fixture's factory, tables manager and session are shared by the
 * steps of a test, which matters because a released reader is filled again by a later push. Offers
 * are merged with the manager's instruments, and system properties go to the session's trade desk
 * instead of into the reader.
 */
#include "ReaderFactoryFixture.h"

#include "IZTGTablesUpdatesReader.h"
#include "records/readers/updates/TablesUpdatesReader.h"
#include "records/rows/OrderRow.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

using test::addInstrument;
using test::ReaderFactoryFixture;

// The defaulted comparison lets whole vectors of entries be checked at once, covering order and
// count too.
struct Entry
{
    int table;
    int kind;
    bool operator==(const Entry &) const = default;
};

// Reads table and kind by the same index, so a kind that slipped against its row shows up as a
// wrong pair.
std::vector<Entry> entriesOf(IZTGTablesUpdatesReader &reader)
{
    std::vector<Entry> entries;
    for (int i = 0; i < reader.size(); ++i)
        entries.push_back({reader.getUpdateTable(i), reader.getUpdateType(i)});
    return entries;
}

/// An "INSTRMT" update row: the OfferID, the name at position 9, the price stream at 23,
/// and filler in every other position up to there.
std::string instrumentRow(const char *offerId, const char *name, const char *priceStream, const char *filler = "!=")
{
    // The OfferID is position 0, the loop writes positions 1 to 22, and the price stream follows
    // as position 23.
    std::string row = std::string("INSTRMT;U;") + offerId;
    for (int position = 1; position < 23; ++position)
        row += std::string(";") + (position == 9 ? name : filler);
    return row + ";" + priceStream + "\n";
}

class TablesUpdatesReaderTest : public ::testing::Test, public ReaderFactoryFixture
{
protected:
    // The factory hands over a reference, which adopt takes without adding another; a null reader
    // becomes an empty Ref. The local response reference ends on return, so callers use the reader
    // without holding the response themselves.
    Ref<IZTGTablesUpdatesReader> read(const char *data, bool forTables = false)
    {
        const Ref<Response> update = push(data);
        return Ref<IZTGTablesUpdatesReader>::adopt(forTables ? factory->createTablesUpdatesReaderEx(update.get())
                                                             : factory->createTablesUpdatesReader(update.get()));
    }
};

TEST_F(TablesUpdatesReaderTest, ItsServerTimeIsTheHeadersWholeFieldThoughTheClockReadsOnly32Characters)
{
    // In the fifth case the field has 33 characters. The clock takes the first 32, which are
    // digits, and succeeds, while the reader sees the trailing letter and reports 0.0. With the
    // letter removed, both accept the same 32 digits.
    const struct
    {
        const char *header;
        double readerTime;
        bool clockReads;
    } cases[] = {
        {"H;01152024103000;\n", 45306.4375, true},
        {"H;01152024103000500;\n", 45306.4375 + 0.5 / 86400, true}, // 17 digits: milliseconds
        {"H;not a time;\n", 0.0, false},
        {"H;;\n", 0.0, false},
        // 32 digits, then a letter: the clock stops before the letter, the header's field
        // as a whole is no timestamp.
        {"H;01152024103000123456789012345678x;\n", 0.0, true},
        {"H;01152024103000123456789012345678;\n", 45306.4375, true},
        {"H;01152024103000\n", 45306.4375, false}, // the clock's field runs into the next row
    };
    for (const auto &c : cases) {
        const std::string data = std::string(c.header) + "ACCT;I;A1\n";
        // The same response goes to the reader and to the clock, so their differing answers come
        // from how each reads the field.
        const Ref<Response> update = push(data.c_str());
        const auto reader = Ref<IZTGTablesUpdatesReader>::adopt(factory->createTablesUpdatesReader(update.get()));
        ASSERT_TRUE(reader) << c.header;
        // The tolerance of 1e-9 days is under a tenth of a millisecond, fine enough to tell the
        // half-second case from the whole second.
        EXPECT_NEAR(reader->getServerTime(), c.readerTime, 1e-9) << c.header;
        double clock = 0.0;
        EXPECT_EQ(factory->getServerTime(update.get(), &clock), c.clockReads) << c.header;
    }
}

TEST_F(TablesUpdatesReaderTest, ReadsEachKnownRowWithItsTableKindAndServerTime)
{
    // The "FOO" row is of no known table and leaves no gap: the order after it gets index 1, not
    // 2.
    const Ref<IZTGTablesUpdatesReader> reader = read("H;01152024103000\nACCT;I;A1\nFOO;U;x\nORDER;D;O1\n");
    ASSERT_TRUE(reader);
    EXPECT_DOUBLE_EQ(reader->getServerTime(), 45306.4375);
    EXPECT_EQ(entriesOf(*reader), (std::vector<Entry>{{Accounts, Insert}, {Orders, Delete}}));

    // A getter for the wrong table returns null, not a row of another type. Adopting that null is
    // harmless and gives an empty Ref.
    EXPECT_EQ(Ref<IZTGOrderRow>::adopt(reader->getOrderRow(0)), nullptr) << "row 0 is an account";
    const Ref<IZTGAccountRow> account = Ref<IZTGAccountRow>::adopt(reader->getAccountRow(0));
    ASSERT_TRUE(account);
    EXPECT_STREQ(account->getAccountID(), "A1");
    const Ref<IZTGOrderRow> order = Ref<IZTGOrderRow>::adopt(reader->getOrderRow(1));
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->getOrderID(), "O1");
    EXPECT_TRUE(dynamic_cast<OrderRow &>(*order).isReaderRow());

    // Covers just below the range, just past the two entries and far beyond them.
    for (const int outside : {-1, 2, 1000}) {
        EXPECT_EQ(reader->getUpdateType(outside), -1) << outside;
        EXPECT_EQ(reader->getUpdateTable(outside), -1) << outside;
        EXPECT_EQ(Ref<IZTGAccountRow>::adopt(reader->getAccountRow(outside)), nullptr) << outside;
    }
}

TEST_F(TablesUpdatesReaderTest, TheTablesGetTheSameRowsAsTableRows)
{
    const char *data = "H;01152024103000\nACCT;I;A1\nFOO;U;x\nORDER;D;O1\n";
    const Ref<IZTGTablesUpdatesReader> host = read(data);
    const Ref<IZTGTablesUpdatesReader> tables = read(data, true);
    // Both readers are held together, so neither can be a refill of the other.
    ASSERT_TRUE(host && tables);
    EXPECT_EQ(entriesOf(*tables), entriesOf(*host));
    const Ref<IZTGOrderRow> order = Ref<IZTGOrderRow>::adopt(tables->getOrderRow(1));
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->getOrderID(), "O1");
    // Here lies the difference between the two readers: the same order arrives as a table row, not
    // flagged as a reader row.
    EXPECT_FALSE(dynamic_cast<OrderRow &>(*order).isReaderRow());
    // getRow belongs to the concrete reader, hence the cast. It returns a row of whatever table
    // and gives null past the end.
    const auto *internal = dynamic_cast<TablesUpdatesReader *>(tables.get());
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->getRow(0)->getTableType(), Accounts);
    EXPECT_EQ(internal->getRow(2), nullptr);
}

TEST_F(TablesUpdatesReaderTest, EachPushReadAfterAnotherReadsAsIfReadByANewFactory)
{
    // Longer, shorter, none, timed and untimed, in turn: nothing of a push read before
    // (a reader let go is filled again) shows in the next one's reader.
    const char *const pushes[] = {
        "H;01152024103000\nACCT;I;A1\nORDER;D;O1\nORDER;U;O2\n",
        "H;01152024103001\nORDER;I;O3\n",
        "H;\nFOO;U;x\n",
        "ACCT;U;A2\n",
        "H;01152024103002\nACCT;D;A1\nACCT;I;A3\n",
    };
    for (const bool forTables : {false, true}) {
        for (const char *data : pushes) {
            // A new factory has no earlier reader to fill again, so its result is free of
            // leftovers and serves as the measure. It works with the same tables manager, which
            // must be set before a reader is asked for.
            const auto fresh = makeRef<QelResponseReaderFactory>("S1");
            fresh->setTablesManager(manager.get());
            const Ref<Response> update = push(data);
            const auto expected = Ref<IZTGTablesUpdatesReader>::adopt(
                forTables ? fresh->createTablesUpdatesReaderEx(update.get()) : fresh->createTablesUpdatesReader(update.get()));
            // This reader comes from the fixture's factory and is released at the end of each
            // pass, which leaves it free to be filled by the next push.
            const Ref<IZTGTablesUpdatesReader> reader = read(data, forTables);
            ASSERT_TRUE(reader && expected) << data;
            EXPECT_EQ(entriesOf(*reader), entriesOf(*expected)) << data;
            // An exact comparison suits here, as both times come from the same text. For the push
            // without a header time, a time left over from an earlier push would differ.
            EXPECT_EQ(reader->getServerTime(), expected->getServerTime()) << data;
        }
    }
}

TEST_F(TablesUpdatesReaderTest, AReaderStillHeldKeepsItsRowsWhenTheNextPushIsRead)
{
    const Ref<IZTGTablesUpdatesReader> kept = read("H;01152024103000\nORDER;I;O1\n");
    // Kept as a bare address for a later comparison. It holds no reference and must not be
    // dereferenced once the inner scope has ended.
    IZTGTablesUpdatesReader *letGo = nullptr;
    {
        // Since the first reader is still held, this push has to get another one. Leaving the
        // scope releases it, which makes it available to the third push.
        const Ref<IZTGTablesUpdatesReader> next = read("H;01152024103005\nACCT;I;A1\nACCT;U;A2\n");
        ASSERT_TRUE(kept && next);
        EXPECT_NE(next.get(), kept.get());
        letGo = next.get();
    }
    const Ref<IZTGTablesUpdatesReader> after = read("H;\nORDER;D;O2\n");
    ASSERT_TRUE(after);
    EXPECT_NE(after.get(), kept.get());
    EXPECT_EQ(after.get(), letGo) << "the reader let go is read into again";
    // The refilled reader held two account rows before. Exactly one order now shows that they were
    // cleared away.
    EXPECT_EQ(entriesOf(*after), (std::vector<Entry>{{Orders, Delete}}));
    // Rows, kinds and time of the held reader must be untouched by two further pushes.
    EXPECT_EQ(entriesOf(*kept), (std::vector<Entry>{{Orders, Insert}}));
    EXPECT_DOUBLE_EQ(kept->getServerTime(), 45306.4375);
    const Ref<IZTGOrderRow> order = Ref<IZTGOrderRow>::adopt(kept->getOrderRow(0));
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->getOrderID(), "O1");
}

TEST_F(TablesUpdatesReaderTest, KindsStayInStepWithTheRowsTheyBelongTo)
{
    // Offer "2" is known but belongs to the price stream "Other", so an instrument row for
    // "Default" must not produce an offer for it.
    addInstrument(*manager->instruments, "2", "USD/JPY", 0, 0, "Other");
    // Skipped rows stand between good ones so that a kind recorded for a dropped row would shift
    // those after it. The kind is judged by its first letter in upper case: "Insert" counts as I,
    // while "u", "X" and an empty kind drop the row. A bare "ACCT" after an insert is dropped as
    // well and does not take over the earlier I. Table codes must match whole and in case, so
    // "offerx" is unknown.
    const struct
    {
        const char *name;
        std::string rows;
        std::vector<Entry> expected;
    } cases[] = {
        {"header only", "", {}},
        {"every table", "OFFER;U;1\nACCT;I;A\nORDER;U;O\nTRADE;D;T\nCLSDTRADE;I;C\nMAIL;I;M\n",
         {{Offers, Update}, {Accounts, Insert}, {Orders, Update}, {Trades, Delete}, {ClosedTrades, Insert},
          {Messages, Insert}}},
        {"offer without instrument", "ACCT;U;A1\nOFFER;I;99\nACCT;D;A2\n", {{Accounts, Update}, {Accounts, Delete}}},
        {"system property", "ACCT;I;A1\nPARAM;U;NAME;a;b;c;VALUE\nTRADE;U;T1\n", {{Accounts, Insert}, {Trades, Update}}},
        {"unknown kinds", "ACCT;u;A1\nACCT;X;A2\nACCT;;A3\nTRADE;Insert;T1\n", {{Trades, Insert}}},
        {"kind not inherited", "ACCT;I;A1\nACCT\nTRADE\n;U;T1\nORDER;D;O1\n", {{Accounts, Insert}, {Orders, Delete}}},
        {"unknown and empty rows", "FOO;I;1\n\nofferx;I;1\nOFFER;D;1\n", {{Offers, Delete}}},
        {"instrument rows: known, of another stream, unknown",
         instrumentRow("1", "EUR/USD", "Default") + instrumentRow("2", "USD/JPY", "Default") +
             instrumentRow("3", "X", "Default"),
         {{Offers, Update}}},
    };
    for (const auto &c : cases) {
        const std::string data = "H;01152024103000\n" + c.rows;
        const Ref<IZTGTablesUpdatesReader> reader = read(data.c_str());
        ASSERT_TRUE(reader) << c.name;
        EXPECT_EQ(entriesOf(*reader), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(reader->getServerTime(), 45306.4375) << c.name;
    }
    // One change over the whole loop: the PARAM row is passed on once and leaves no entry. Its
    // name is the first field after the kind and its value the fifth.
    ASSERT_EQ(session.tradeDesk->changes().size(), 1u);
    EXPECT_EQ(session.tradeDesk->changes()[0], std::make_pair(std::string("NAME"), std::string("VALUE")));
}

TEST_F(TablesUpdatesReaderTest, AnEmptyFieldReadsAsItsDefaultNotAsTheRowBefore)
{
    // Each row of a table after a full one of the same table: its empty fields read as
    // a new record's, for reader rows and table rows alike.
    const char *data = "H;01152024103000\n"
                       "OFFER;U;1;Q7;;;01152024103000;1.2;1.3;BID7;ASK7;;;;;N;N;1.4;1.1;250\n"
                       "OFFER;U;1;;;;;;;;;;;;;;;;;\n"
                       "ORDER;I;O1;;;;;;;;;;;;1;S;5000\n"
                       "ORDER;I;O2;;;;;;;;;;;;;;\n"
                       "MAIL;I;M1;;;;;;;some text;a subject\n"
                       "MAIL;I;M2;;;;;;;;\n";
    for (const bool forTables : {false, true}) {
        const Ref<IZTGTablesUpdatesReader> reader = read(data, forTables);
        ASSERT_TRUE(reader);
        // An ASSERT, because the fixed indexes below rely on six rows in the order sent.
        ASSERT_EQ(reader->size(), 6) << forTables;
        const Ref<IZTGOfferRow> full = Ref<IZTGOfferRow>::adopt(reader->getOfferRow(0));
        const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(reader->getOfferRow(1));
        ASSERT_TRUE(full && offer);
        EXPECT_STREQ(full->getQuoteID(), "Q7") << "the first row is read whole";
        EXPECT_EQ(full->getVolume(), 250);
        EXPECT_STREQ(offer->getQuoteID(), "") << forTables;
        EXPECT_STREQ(offer->getBidID(), "") << forTables;
        EXPECT_STREQ(offer->getBidTradable(), "") << forTables;
        // An empty bid stays exactly 0.0: the instrument's adjustment of 0.0002 is not added to a
        // price that was never sent.
        EXPECT_EQ(offer->getBid(), 0.0) << forTables;
        EXPECT_EQ(offer->getHigh(), 0.0) << forTables;
        EXPECT_EQ(offer->getTime(), 0.0) << forTables;
        // A row object reused without being reset would still show 250 here, the volume of the
        // offer before.
        EXPECT_EQ(offer->getVolume(), 0) << forTables;
        EXPECT_STREQ(offer->getInstrument(), "EUR/USD") << "the instrument's fields still come";
        const Ref<IZTGOrderRow> fullOrder = Ref<IZTGOrderRow>::adopt(reader->getOrderRow(2));
        const Ref<IZTGOrderRow> order = Ref<IZTGOrderRow>::adopt(reader->getOrderRow(3));
        ASSERT_TRUE(fullOrder && order);
        EXPECT_EQ(fullOrder->getAmount(), 5000);
        EXPECT_STREQ(order->getOrderID(), "O2");
        EXPECT_STREQ(order->getBuySell(), "") << forTables;
        // The order before had 5000, so this catches an amount carried over between orders.
        EXPECT_EQ(order->getAmount(), 0) << forTables;
        const Ref<IZTGMessageRow> fullMessage = Ref<IZTGMessageRow>::adopt(reader->getMessageRow(4));
        const Ref<IZTGMessageRow> message = Ref<IZTGMessageRow>::adopt(reader->getMessageRow(5));
        ASSERT_TRUE(fullMessage && message);
        EXPECT_STREQ(fullMessage->getText(), "some text");
        EXPECT_STREQ(message->getText(), "") << forTables;
        EXPECT_STREQ(message->getSubject(), "") << forTables;
        EXPECT_FALSE(message->getHTMLFragmentFlag()) << forTables;
    }
}

TEST_F(TablesUpdatesReaderTest, AnInstrumentRowBecomesAnOfferCarryingOnlyTheInstrument)
{
    const Ref<IZTGTablesUpdatesReader> reader =
        read(("H;01152024103000\n" + instrumentRow("1", "EUR/USD", "Default")).c_str());
    ASSERT_EQ(reader->size(), 1);
    const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(reader->getOfferRow(0));
    ASSERT_TRUE(offer);
    EXPECT_STREQ(offer->getOfferID(), "1");
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    EXPECT_TRUE(offer->isInstrumentValid());
    // Validity is tracked per field, so a missing bid can be told from a bid of zero. Code that
    // merges this offer can then leave its prices alone.
    EXPECT_FALSE(offer->isBidValid());
    EXPECT_FALSE(offer->isQuoteIDValid());
    EXPECT_FALSE(offer->isVolumeValid());
    // Looked up after the read: an instrument row is reported through the reader, and the stored
    // record keeps its adjustment.
    const auto stored = manager->instruments->findByOfferID("1");
    EXPECT_DOUBLE_EQ(stored->BidAdj, 0.0002) << "the instruments table is not changed";
}

TEST_F(TablesUpdatesReaderTest, TheProvidersUnchangedMarkerIsTheOneRead)
{
    // Must be set before the push is read. The row uses "~" both as the name and as filler, so
    // those positions count as unchanged and not as text.
    factory->setNonChangedValue("~");
    const Ref<IZTGTablesUpdatesReader> reader =
        read(("H;01152024103000\n" + instrumentRow("1", "~", "Default", "~")).c_str());
    ASSERT_EQ(reader->size(), 1);
    const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(reader->getOfferRow(0));
    // If the marker were taken literally, the instrument would be valid and named "~".
    EXPECT_FALSE(offer->isInstrumentValid()) << "the name was marked unchanged";
}

TEST_F(TablesUpdatesReaderTest, NoReaderWithoutTradeDeskOrForAForeignResponse)
{
    // Claims the right type but is not the library's own Response class, so the type alone must
    // not be enough for the factory to read from it.
    class ForeignResponse final : public TThreadSafeAddRefImpl<IZTGResponse>
    {
    public:
        ZTGResponseType getType() override { return TablesUpdates; }
        const char *getRequestID() override { return ""; }
    };
    const Ref<ForeignResponse> foreign = makeRef<ForeignResponse>();
    EXPECT_EQ(factory->createTablesUpdatesReader(foreign.get()), nullptr);
    EXPECT_EQ(factory->createTablesUpdatesReader(nullptr), nullptr);
    // The manager stays in place for this step, so the missing session alone has to prevent a
    // reader. Afterwards the manager itself is taken away, which is a separate null to withstand.
    manager->session = nullptr;
    EXPECT_EQ(read("H;01152024103000\nACCT;I;A1\n"), nullptr);
    factory->setTablesManager(nullptr);
    EXPECT_EQ(read("H;01152024103000\nACCT;I;A1\n"), nullptr);
}

} // namespace
} // namespace ztg
