/*
 * Parses one shared response on two threads at once and expects both to collect the same orders in
 * the same order. Each thread fills its own collector, so the response is the state they share.
 */
#include "records/parsers/TableResponseParsing.h"

#include "RowCollector.h"
#include "protocols/responses/Response.h"
#include "records/rows/OrderRow.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

std::vector<std::string> orderIdsOf(const test::RowCollector<OrderRow> &orders)
{
    std::vector<std::string> ids;
    for (const Ref<OrderRow> &row : orders.rows)
        ids.emplace_back(row->getOrderID());
    return ids;
}

TEST(TableParsersConcurrency, TwoThreadsParsingOneResponseGetTheSameRows)
{
    std::string text = "ORDER\n";
    for (int i = 0; i < 2000; ++i)
        text += "O" + std::to_string(i) + ";x;R;TXT;01152024103000;x;0.5;1.25;x;T1;A1\n";
    const Ref<Response> response = Ref<Response>::adopt(new Response("r", GetOrders, text.c_str()));

    test::RowCollector<OrderRow> first;
    test::RowCollector<OrderRow> second;
    std::thread other([&] { parseOrdersTableResponse(response.get(), &first); });
    parseOrdersTableResponse(response.get(), &second);
    // The join must come before any look at first, which the other thread fills until then.
    other.join();

    ASSERT_EQ(first.rows.size(), 2000u);
    EXPECT_EQ(orderIdsOf(first), orderIdsOf(second));
    // A parser that cut the text in place would fail here.
    EXPECT_EQ(response->getData(), text);
}

} // namespace
} // namespace ztg
