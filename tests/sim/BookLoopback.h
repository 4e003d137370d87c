#pragma once
// The book of BookFixture.h behind a running simulated server, and alice logged in over
// loopback. Orders are built from value maps by the library's order factory (over a
// trade desk that knows EUR/USD and USD/JPY) and sent as the session sends them; what the
// server sends back is read as short lines: "answer ID TEXT", "refused ID TEXT", and one
// line per row of each pushed update (BookFixture's brief).
#include "../transport/TransportTestSupport.h"
#include "sim/BookFixture.h"

#include "ZTGOrderCommands.h"
#include "ZTGRequestParameters.h"
#include "common/ValueMap.h"
#include "protocols/OrderBuilderFixture.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "protocols/messages/RequestEncoding.h"
#include "protocols/orders/OrderRequestFactory.h"
#include "protocols/qel/QelRequestFactory.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "transport/IFieldGroupList.h"

#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace ztg::sim::testing {

/// What one message from the server says, as lines (see the header comment).
inline std::vector<std::string> linesOf(const transport::IFieldGroup &message)
{
    using transport::IFixDefs;
    const char *type = message.getString(IFixDefs::FLDTAG_MSGTYPE);
    auto field = [&](const char *tag) {
        const char *value = message.getString(tag);
        return std::string(value ? value : "");
    };
    if (std::strcmp(type, IFixDefs::MSGTYPE_ZELQREQUESTREJECT) == 0)
        return {"refused " + field(IFixDefs::FLDTAG_TESTREQID) + " " + field(IFixDefs::FLDTAG_TEXT)};
    if (std::strcmp(type, IFixDefs::MSGTYPE_ZELQRESPONSE) == 0) {
        std::string qel;
        if (transport::IFieldGroupList *params = message.getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM))
            for (int i = 0; i < params->size(); ++i)
                if (std::strcmp(params->get(i)->getString(IFixDefs::FLDTAG_ZELQPARAMNAME), "QEL") == 0)
                    qel = params->get(i)->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE);
        return {"answer " + field(IFixDefs::FLDTAG_TESTREQID) + " " + qel};
    }
    std::vector<std::string> lines;
    std::stringstream rows(field(IFixDefs::FLDTAG_TEXT));
    std::string row;
    std::getline(rows, row); // the header
    while (std::getline(rows, row)) {
        const std::size_t first = row.find(';');
        if (first == std::string::npos || first + 2 >= row.size())
            continue;
        lines.push_back(brief({row.substr(0, first), row[first + 1], row.substr(first + 3), ""}));
    }
    return lines;
}

class BookLoopbackTest : public transport::testing::SimulatedServerTest
{
protected:
    static void SetUpTestSuite()
    {
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
    }

    void adjustData(SimData &data) override
    {
        const SimData book = bookData();
        data.instruments = book.instruments;
        data.offers = book.offers;
        data.bookTime = book.bookTime;
        data.seed = book.seed;
        data.accounts["alice"].balance = 10000;
        data.accounts["alice"].amountLimit = 1000000;
        data.extraLoginData.clear(); // the login results and refreshes come from the book
    }

    void SetUp() override
    {
        SimulatedServerTest::SetUp();
        trading = logIn();
        trading->subscribeMessageListener(heard.get());
        names = makeRef<QelRequestFactory>(trading, nullptr, &desk);
        desk.tradeDesk->tablesManager->instrumentsTable->add("1", "EUR/USD");
        desk.tradeDesk->tablesManager->instrumentsTable->add("2", "USD/JPY");
        desk.tradeDesk->tablesManager->offersTable->add("1", 1.1, 1.1002);
    }

    void TearDown() override
    {
        trading->unsubscribeMessageListener(heard.get());
        SimulatedServerTest::TearDown();
    }

    /// A map of an order command: its command, its type, alice's account, then strings.
    static Ref<ValueMap> orderMap(const char *command, const char *orderType, fake::Strings strings)
    {
        Ref<ValueMap> map = fake::mapOf(strings);
        map->setString(param::Command, command);
        if (orderType)
            map->setString(param::OrderType, orderType);
        map->setString(param::AccountID, "1001");
        return map;
    }

    /// Builds the map's request with the library's order factory and sends it as the
    /// session does (a nested batch chunk by chunk); the request's id, or the refusal.
    std::string send(ValueMap &map)
    {
        OrderRequestFactory factory(&map, trading, &desk, names.get());
        const Ref<CommandRequest> request = factory.createRequest();
        if (!request)
            return std::string("not built: ") + factory.getLastError();
        if (std::strcmp(request->getRequestID(), NestedBatchRequest::kRequestID) != 0) {
            sendOne(*request);
        } else {
            for (int chunk = 0; chunk < request->getChildrenCount(); ++chunk)
                sendOne(*getChildCommandRequest(*request, chunk));
        }
        return request->getRequestID();
    }

    void sendOne(CommandRequest &request)
    {
        std::string error;
        const OwnedFieldGroup message = sendRequestMessage(&request, trading, error);
        ASSERT_TRUE(message) << error;
        ASSERT_TRUE(trading->sendMessage(message.get()));
    }

    /// The lines of the messages heard from the n-th on, once count messages came.
    std::vector<std::string> heardFrom(std::size_t first, std::size_t count)
    {
        EXPECT_TRUE(heard->waitForCount(count)) << heard->count() << " of " << count;
        std::vector<std::string> lines;
        for (std::size_t i = first; i < std::min(count, heard->count()); ++i)
            for (const std::string &line : linesOf(*heard->message(i)))
                lines.push_back(line);
        return lines;
    }

    transport::IUserSession *trading = nullptr;
    Ref<transport::testing::MessageRecorder> heard = makeRef<transport::testing::MessageRecorder>();
    fake::FakeFactorySession desk;
    Ref<QelRequestFactory> names;
};

} // namespace ztg::sim::testing
