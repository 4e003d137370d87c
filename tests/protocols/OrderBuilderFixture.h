#pragma once
// A trading login for tests of the order builders: a trader's trade desk whose table
// manager knows EUR/USD (OfferID 1, open for trading, bid 1.1 and ask 1.2) and
// USD/JPY (OfferID 2, closed), a fake trading connection handing out ids R1, R2, ...,
// and the QEL wire names. create builds a map through a factory and keeps its text.
#include "common/ValueMap.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/orders/OrderRequestFactory.h"
#include "protocols/qel/QelRequestFactory.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/factories/RequestRulesRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ztg::fake {

using Parameters = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::pair<int, const char *>>;

inline Ref<ValueMap> mapOf(const Strings &strings)
{
    Ref<ValueMap> map = makeRef<ValueMap>();
    for (const auto &[id, text] : strings)
        map->setString(id, text);
    return map;
}

inline Parameters paramsOf(CommandRequest &request)
{
    Parameters params;
    for (const CommandRequest::Parameter &p : request.getParams())
        params.emplace_back(p.name, p.value);
    return params;
}

class OrderBuilderTest : public FakeTransportTest
{
protected:
    static void SetUpTestSuite()
    {
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
    }

    void SetUp() override
    {
        tables().instrumentsTable->add("1", "EUR/USD");
        tables().instrumentsTable->add("2", "USD/JPY", "C");
        tables().offersTable->add("1", 1.1, 1.2);
    }

    FakeTableManager &tables() { return *session.tradeDesk->tablesManager; }

    template <class Factory = OrderRequestFactory>
    Ref<CommandRequest> create(ValueMap &map)
    {
        Factory factory(&map, &connection, &session, names.get());
        Ref<CommandRequest> request = factory.createRequest();
        lastError = factory.getLastError();
        return request;
    }

    /// The parameters of the request built from the map, or the refusal text alone.
    template <class Factory = OrderRequestFactory>
    Parameters outcome(ValueMap &map)
    {
        const Ref<CommandRequest> request = create<Factory>(map);
        return request ? paramsOf(*request) : Parameters{{"error", lastError}};
    }

    FakeFactorySession session;
    Ref<QelRequestFactory> names = makeRef<QelRequestFactory>(&connection, nullptr, &session);
    std::string lastError;
};

} // namespace ztg::fake
