/*
 * Checks the answer built for a market data request that asks for price history. A request naming
 * one symbol is built and passed with the simulator's data and a request id to priceHistoryAnswer,
 * and the name and value pairs of the result are read back through a map. Three results are told
 * apart: a response with bars, a reject for a symbol without history, and no answer at all when
 * the request does not ask for the history format.
 */
#include "PriceHistoryAnswer.h"

#include "transport/FieldGroup.h"
#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace ztg::sim {
namespace {

using transport::FieldGroup;
using transport::IFixDefs;

// A null format leaves the response format field out altogether, which is a different request from
// one that names another format.
FieldGroup historyRequest(const char *symbol, const char *format = IFixDefs::MSGTYPE_ZELQRESPONSE)
{
    FieldGroup request;
    request.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    if (format)
        request.setString(IFixDefs::FLDTAG_RESPONSE_FORMAT, format);
    auto symbols = std::make_unique<transport::FieldGroupList>();
    symbols->appendGroup().setString(IFixDefs::FLDTAG_SYMBOL, symbol);
    request.setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, std::move(symbols));
    return request;
}

// An answer without a parameter list gives an empty map, so a later at() throws and fails the
// test. If a name came twice, the last value would stay.
std::map<std::string, std::string> paramsOf(const FieldGroup &answer)
{
    std::map<std::string, std::string> params;
    transport::IFieldGroupList *list = answer.getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM);
    for (int i = 0; list && i < list->size(); ++i)
        params[list->get(i)->getString(IFixDefs::FLDTAG_ZELQPARAMNAME)] =
            list->get(i)->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE);
    return params;
}

TEST(PriceHistoryAnswer, SendsTheBarsInTheHistorysOrderWithItsLastMinute)
{
    SimData data;
    // The bars are stored oldest first; the flag that follows them decides the order in which they
    // are sent.
    data.priceHistories["EUR/USD"] = {{"old", "new"}, false, "20240115-10:32:00", 42};
    for (const bool newestFirst : {false, true}) {
        data.priceHistories["EUR/USD"].newestFirst = newestFirst;
        const auto answer = priceHistoryAnswer(data, historyRequest("EUR/USD"), "MD1");
        ASSERT_TRUE(answer);
        EXPECT_STREQ(answer->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_ZELQRESPONSE);
        EXPECT_STREQ(answer->getString(IFixDefs::FLDTAG_TESTREQID), "MD1");
        const auto params = paramsOf(*answer);
        // Each bar is ended by a line feed, the last one too, and the flag turns the order round.
        EXPECT_EQ(params.at("QEL"), newestFirst ? "new\nold\n" : "old\nnew\n");
        EXPECT_EQ(params.at(IFixDefs::FLDTAG_SYMBOL), "EUR/USD");
        EXPECT_EQ(params.at(IFixDefs::FLDTAG_LAST_MINUTE), "20240115-10:32:00");
        EXPECT_EQ(params.at(IFixDefs::FLDTAG_LAST_MINUTE_VOLUME), "42");
    }
}

TEST(PriceHistoryAnswer, AnInstrumentWithoutHistoryIsRejectedAndAQuoteSubscriptionIsNotAnswered)
{
    SimData data;
    data.priceHistories["EUR/USD"] = {{"bar"}, false, "", 0};
    // The symbol differs from the one stored, so the reject has to carry the request's own id and
    // name the symbol asked for.
    const auto rejected = priceHistoryAnswer(data, historyRequest("XAU/USD"), "MD2");
    ASSERT_TRUE(rejected);
    EXPECT_STREQ(rejected->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    EXPECT_STREQ(rejected->getString(IFixDefs::FLDTAG_MDREQID), "MD2");
    EXPECT_STREQ(rejected->getString(IFixDefs::FLDTAG_MDREQREJREASON), IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL);
    EXPECT_STREQ(rejected->getString(IFixDefs::FLDTAG_TEXT), "No history for XAU/USD");

    // An empty result means the request is not one for history, even though EUR/USD has some.
    EXPECT_FALSE(priceHistoryAnswer(data, historyRequest("EUR/USD", nullptr), "MD3"));
    EXPECT_FALSE(priceHistoryAnswer(data, historyRequest("EUR/USD", IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH), "MD4"));
}

} // namespace
} // namespace ztg::sim
