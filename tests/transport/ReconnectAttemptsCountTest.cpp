// A connection whose link drops tries to reconnect exactly as many times as the setting
// allows, counted by the server, before it reports that the relogin failed.
#include "TransportTestSupport.h"

namespace ztg::transport::testing {
namespace {

using S = ISessionStatus;

class ReconnectAttemptsCountTest : public SimulatedServerTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ReconnectAttemptsCountTest, TriesExactlyTheSettingsNumberOfTimes)
{
    ConnectionManagerEx::setNoReconnectAttempts(GetParam());
    IUserSession *session = logIn();
    const Ref<StatusRecorder> status = makeRef<StatusRecorder>();
    session->subscribeStatusListener(status.get());
    const int beforeDrop = server->connectionAttempts();
    server->setReconnectPolicy(sim::ReconnectPolicy::RefuseConnections);
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_RELOGIN_FAILED));
    EXPECT_EQ(server->connectionAttempts() - beforeDrop, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, ReconnectAttemptsCountTest, ::testing::Values(1, 3, 5));

} // namespace
} // namespace ztg::transport::testing
