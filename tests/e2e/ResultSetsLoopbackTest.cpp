// The login results of the simulated server's sample data, received over a real socket,
// parsed by the library's result-set parsers.
#include "ResultSetRows.h"
#include "SampleLogin.h"
#include "SimServer.h"
#include "protocols/responses/Response.h"
#include "records/instruments/InstrumentsParser.h"
#include "records/parsers/TableResponseParsing.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "records/resultsets/ITokenizerCallback.h"
#include "records/RowCollector.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "transport/ConnectionManagerEx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using transport::ConnectionManagerEx;
using transport::IUserSession;

/// The (name, value) pairs of a property result set after its header.
class PairsCallback final : public ITokenizerCallback
{
public:
    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override
    {
        // Row 0 is the header and gets no pair. A later row adds its empty pair here, before its
        // fields come, because onField writes to pairs.back(), which needs a non-empty vector.
        if (row > 0)
            pairs.emplace_back();
        return true;
    }
    bool onRowEnd(int) override { return true; }
    bool onField(int row, int column, const char *text) override
    {
        // Column 0 becomes the name and column 1 the value, and further columns are ignored: a row
        // starting BASE_CRNCY, USD gives that pair.
        if (row > 0 && column < 2)
            (column == 0 ? pairs.back().first : pairs.back().second) = text;
        return true;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Wraps bare text for parsers that take a Response. The instruments text is wrapped with the
// GetOffers type too.
Ref<Response> responseOf(const char *text) { return Ref<Response>::adopt(new Response("", GetOffers, text)); }

class ResultSetsLoopbackTest : public ::testing::Test
{
protected:
    // The order matters: the server has to run before its url is read, and the station descriptor
    // is loaded before the session is opened.
    void SetUp() override
    {
        server = sim::SimServer::startWithSampleData();
        const sim::SampleLogin demo = sim::sampleLogin("demo");
        ConnectionManagerEx::init(true);
        ConnectionManagerEx::setTcpTimeout(2000);
        session = ConnectionManagerEx::createUserSession(server->url().c_str(), demo.connection.c_str(),
                                                         demo.user.c_str(), demo.password.c_str(), "tests");
        ASSERT_TRUE(session->loadStationDescriptor());
        // EXTRA names the result sets wanted from the login; the test fetches 3 and 139 of them
        // with getExtraLoginData.
        ASSERT_TRUE(session->open("EXTRA=3,139,9,5;TokenKeyRequired=true"));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the pointer is
        // tested first. The session is closed while the server is still up, and release comes last
        // because the pointer must not be used after it.
        if (session) {
            session->close();
            ConnectionManagerEx::freeUserSession(session);
            session->release();
        }
        ConnectionManagerEx::fullFinalize();
        server.reset();
    }

    std::unique_ptr<sim::SimServer> server;
    // A raw pointer whose reference this fixture owns; TearDown gives it back.
    IUserSession *session = nullptr;
};

TEST_F(ResultSetsLoopbackTest, LoginResultsParseIntoTheSamplesPropertiesInstrumentsAndOffers)
{
    const char *properties = session->getExtraLoginData("3", nullptr);
    ASSERT_NE(properties, nullptr);
    PairsCallback pairs;
    CResultSetTokenizer(properties).tokenize(&pairs);
    // Checks that these pairs are present, not that they are the only ones, so the sample may gain
    // properties freely.
    for (const auto &expected : std::vector<std::pair<std::string, std::string>>{
             {"NON_CHANGED_VALUE", "!="}, {"BASE_CRNCY", "USD"}, {"CalcLowByBid", "Y"}})
        EXPECT_NE(std::find(pairs.pairs.begin(), pairs.pairs.end(), expected), pairs.pairs.end()) << expected.first;

    const char *instrumentsText = session->getExtraLoginData("139", nullptr);
    ASSERT_NE(instrumentsText, nullptr);
    const Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    // Fills the table that the offers parser needs further down, so it has to run before that
    // call.
    parseInstrumentsResponse(responseOf(instrumentsText).get(), instruments);
    const auto eurUsd = instruments->findByInstrument("EUR/USD");
    ASSERT_TRUE(eurUsd);
    EXPECT_EQ(eurUsd->OfferID, "1");
    EXPECT_EQ(eurUsd->Digits, 5);
    EXPECT_DOUBLE_EQ(eurUsd->PointSize, 0.0001);
    EXPECT_DOUBLE_EQ(eurUsd->BidAdj, 0.00002);
    EXPECT_EQ(eurUsd->PriceStreamName, "Default");
    const auto usdJpy = instruments->findByOfferID("2");
    ASSERT_TRUE(usdJpy);
    EXPECT_EQ(usdJpy->Instr, "USD/JPY");
    EXPECT_DOUBLE_EQ(usdJpy->DividendSell, -0.34);
    EXPECT_DOUBLE_EQ(usdJpy->BidAdj, 0);

    std::string offers;
    // The text is built inside the callback, after offer 99 is added, so it includes that offer.
    // It comes from the server's data and not through the session.
    server->changeData([&](sim::SimData &data) {
        data.offers.push_back({"99", {{"bid", "1.5"}}}); // no such instrument
        offers = sim::offersResultSet(data);
    });
    test::RowCollector<OfferRow> rows(true);
    parseOffersTableResponse(responseOf(offers.c_str()).get(), instruments, MarkupFlags{}, &rows);
    // Offer 99 finds no instrument and is left out, so two rows remain and the indexes below are
    // fixed.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_STREQ(rows.rows[0]->getInstrument(), "EUR/USD");
    // Adjustments from the instruments table narrow the spread: bid 1.08514 and ask 1.08526,
    // 0.00012 apart where the raw prices were 0.00015 apart.
    EXPECT_DOUBLE_EQ(rows.rows[0]->getBid(), 1.08512 + 0.00002);
    EXPECT_DOUBLE_EQ(rows.rows[0]->getAsk(), 1.08527 - 0.00001);
    EXPECT_STREQ(rows.rows[1]->getInstrument(), "USD/JPY");
    EXPECT_DOUBLE_EQ(rows.rows[1]->getDividendSell(), -0.34);
}

} // namespace
} // namespace ztg
