// A server that asks for a newer library is refused before the host is offered its
// trading sessions: a user with two sessions to choose from never hears the request.
#include "e2e/LoginEndToEnd.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

class NewerServerLoginOrderTest : public LoginEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override { data.version = "1.6.10"; }
};

TEST_F(NewerServerLoginOrderTest, TheVersionIsRefusedBeforeTheHostChoosesASession)
{
    chooseOnRequest("real", "1234");
    ASSERT_TRUE(login("bob"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting),
                            "failed:The minimum required version of Korvane API is '1.6.10'. Please update your "
                            "Korvane API.",
                            status(Disconnected)));
}

} // namespace
} // namespace ztg::test
