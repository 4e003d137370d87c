// A new OTO group (and a type-3 group) needs its primary order and at least one waiting
// order: one order alone is refused with that reason, not read again as a batch.
#include "OrderBuilderFixture.h"

namespace ztg {
namespace {

using fake::mapOf;

class OneOrderGroupTest : public fake::OrderBuilderTest
{
};

TEST_F(OneOrderGroupTest, ANewGroupOfOneOrderIsRefusedWithItsOwnText)
{
    for (const int type : {2, 3}) {
        const Ref<ValueMap> map = mapOf({{param::Command, "JoinToNewContingencyGroup"}});
        map->setInt(param::ContingencyGroupType, type);
        map->appendChild(mapOf({{param::AccountID, "A1"}, {param::OrderID, "O1"}}).get());
        EXPECT_FALSE(create(*map));
        std::string expected = "A new contingency group of type ";
        expected.append(std::to_string(type)).append(" needs its primary order and at least one more order.");
        EXPECT_EQ(lastError, expected);
    }
}

} // namespace
} // namespace ztg
