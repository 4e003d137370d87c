/*
 * Checks that settings given through the static CZTGTransport and CZTGTransportPrivate calls are
 * stored, can be read back and reach the connection manager. The fixture initialises the manager
 * before each test and finalizes it afterwards, since the text settings only work in between.
 * Settings are process-wide, so tests that change a value with a checked default put it back
 * themselves.
 */
#include "CZTGTransport.h"

#include "common/EventLock.h"
#include "session/TransportSettings.h"
#include "transport/ConnectionManagerEx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ztg {
namespace {

using transport::ConnectionManagerEx;

class TransportSettings : public ::testing::Test
{
protected:
    void SetUp() override { initConnectionManager(); }
    void TearDown() override
    {
        finalizeConnectionManager();
        freeThreadEventLockSlot();
    }

    // Asks twice: a null buffer yields the size needed, terminator included, and the second call
    // fills a string of that size. "Agent 2" needs 8, and the last character is cut off again to
    // leave 7.
    static std::string agent()
    {
        std::size_t size = 0;
        CZTGTransportPrivate::getAgent(nullptr, &size);
        std::string text(size, '\0');
        CZTGTransportPrivate::getAgent(text.data(), &size);
        return text.substr(0, size - 1);
    }
};

TEST_F(TransportSettings, CopyOutFillsOnlyABufferLargeEnough)
{
    CZTGTransport::setApplicationID("Trader"); // 6 characters
    struct Case
    {
        bool withBuffer;
        std::size_t sizeIn;
        const char *copied; // null: nothing copied
        std::size_t sizeOut;
    };
    // "Trader" needs 7 bytes with its terminator. A missing or too small buffer gets nothing and
    // size is set to 7, even when it came in as 100; a successful copy leaves size as given, so 50
    // stays 50.
    const Case cases[] = {
        {false, 100, nullptr, 7},
        {true, 0, nullptr, 7},
        {true, 6, nullptr, 7},
        {true, 7, "Trader", 7},
        {true, 50, "Trader", 50},
    };
    for (const Case &c : cases) {
        char buffer[64];
        // The filler shows whether anything was written: if the first byte is still '#', the
        // buffer was not filled.
        std::memset(buffer, '#', sizeof buffer);
        std::size_t size = c.sizeIn;
        CZTGTransport::getApplicationID(c.withBuffer ? buffer : nullptr, &size);
        EXPECT_EQ(size, c.sizeOut) << c.sizeIn;
        if (c.copied)
            EXPECT_STREQ(buffer, c.copied) << c.sizeIn;
        else
            EXPECT_EQ(buffer[0], '#') << c.sizeIn;
    }
    CZTGTransport::getApplicationID(nullptr, nullptr); // a null size is ignored
}

TEST_F(TransportSettings, TextSettersStoreAndPassTheirTextOn)
{
    CZTGTransport::setApplicationID("App");
    CZTGTransportPrivate::setAgent("Agent 2");
    CZTGTransportPrivate::setClientAddress("10.0.0.7");
    // A copy taken after the setters ran; later changes do not show in it.
    const transport::ConnectionSettings settings = ConnectionManagerEx::settings();
    EXPECT_EQ(settings.appInfo, "App");
    EXPECT_EQ(settings.agent, "Agent 2");
    EXPECT_EQ(settings.clientAddress, "10.0.0.7");
    EXPECT_EQ(agent(), "Agent 2");

    char address[32];
    std::size_t size = sizeof address;
    CZTGTransportPrivate::getClientAddress(address, &size);
    EXPECT_STREQ(address, "10.0.0.7");
}

TEST_F(TransportSettings, ProxyUserIsSetOnlyWhenGiven)
{
    // Without a user the password is dropped as well, and proxyUser stays an empty optional rather
    // than an empty string.
    CZTGTransport::setProxy("proxy.local", 3128, nullptr, "ignored");
    transport::ConnectionSettings settings = ConnectionManagerEx::settings();
    EXPECT_EQ(settings.proxyHost, "proxy.local");
    EXPECT_EQ(settings.proxyPort, 3128);
    EXPECT_FALSE(settings.proxyUser.has_value());

    CZTGTransport::setProxy("proxy.local", 3128, "user", "secret");
    settings = ConnectionManagerEx::settings();
    EXPECT_EQ(settings.proxyUser, "user");
    EXPECT_EQ(settings.proxyPassword, "secret");
}

TEST_F(TransportSettings, NumberOfReconnectionsSetsTheReloginAttemptsOnly)
{
    // Despite its name, this setter changes the relogin attempts; the reconnect attempts and the
    // TCP timeout must keep their defaults of 10 and 180000.
    CZTGTransport::setNumberOfReconnections(3);
    EXPECT_EQ(CZTGTransportPrivate::getNumberOfReloginAttempts(), 3);
    EXPECT_EQ(CZTGTransportPrivate::getNumberOfReconnectAttempts(), 10);
    EXPECT_EQ(CZTGTransportPrivate::getTcpTimeout(), 180000);
}

TEST_F(TransportSettings, PlainSettersReachTheConnectionManager)
{
    CZTGTransport::setTransportModulesPath("/opt/modules");
    CZTGTransport::setCAInfo("/etc/ca.pem");
    CZTGTransportPrivate::DoNotHashPassword(true);
    const transport::ConnectionSettings settings = ConnectionManagerEx::settings();
    EXPECT_EQ(settings.transportModulesPath, "/opt/modules");
    EXPECT_EQ(settings.caFile, "/etc/ca.pem");
    EXPECT_TRUE(settings.doNotHashPassword);
}

TEST_F(TransportSettings, ClosedHistorySizeIsMinusOneUntilSet)
{
    EXPECT_EQ(CZTGTransport::getClosedHistorySize(), -1);
    CZTGTransport::setClosedHistorySize(500);
    EXPECT_EQ(CZTGTransport::getClosedHistorySize(), 500);
    // Restores the unset value, so a later test in the same process still finds -1.
    CZTGTransport::setClosedHistorySize(-1);
}

TEST_F(TransportSettings, ReceiveSpinHasItsDefaultAndIsClampedToItsBounds)
{
    EXPECT_EQ(CZTGTransport::getReceiveSpin(), transport::ConnectionSettings::kDefaultReceiveSpinMicros);
    // Values are kept within 0 to 1000000, both ends included: -1 becomes 0 and 1000001 becomes
    // 1000000.
    const struct
    {
        int given;
        int kept;
    } cases[] = {{0, 0}, {50, 50}, {-1, 0}, {1000000, 1000000}, {1000001, 1000000}};
    for (const auto &c : cases) {
        CZTGTransport::setReceiveSpin(c.given);
        EXPECT_EQ(ConnectionManagerEx::settings().receiveSpinMicros, c.kept) << c.given;
    }
    // Put back because the first check of this test expects the default.
    CZTGTransport::setReceiveSpin(transport::ConnectionSettings::kDefaultReceiveSpinMicros);
}

TEST_F(TransportSettings, AfterFinializeTextsAreGoneAndASecondCallIsHarmless)
{
    CZTGTransport::finialize();
    CZTGTransport::finialize();
    EXPECT_FALSE(ConnectionManagerEx::settings().initialised);
    // After finalizing, the setter neither stores its text nor passes it on: the agent reads back
    // empty, and the manager still reports its default.
    CZTGTransportPrivate::setAgent("Late");
    EXPECT_EQ(agent(), "");
    EXPECT_EQ(ConnectionManagerEx::settings().agent, "Korvane") << "a late setter passes nothing on";
}

} // namespace
} // namespace ztg
