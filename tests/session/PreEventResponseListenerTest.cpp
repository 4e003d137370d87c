// The instrument pre-listener hands only the instruments part of an update on.
#include "session/PreEventResponseListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace ztg {
namespace {

class RecordingInstruments final : public TThreadSafeAddRefImpl<IInstrumentsUpdateTarget>
{
public:
    void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue) override
    {
        // The text is copied into a string, so the checks at the end of the test do not depend on
        // the caller's buffer.
        updates.push_back(text);
        markers.push_back(nonChangedValue);
    }
    std::vector<std::string> updates;
    std::vector<std::string> markers;
};

TEST(PreEventResponseListenerTest, OnlyUpdatesWithInstrumentsReachTheTableManager)
{
    auto listener = makeRef<PreEventResponseListener>();
    auto tables = makeRef<RecordingInstruments>();
    listener->onTablesUpdatesText("OFFERS;INSTRMT;1"); // no table manager yet
    listener->setTablesManager(tables, "~");
    listener->onTablesUpdatesText("OFFERS;1;1.1");
    listener->onTablesUpdatesText(nullptr);
    // The rows before the first INSTRMT row are cut off, and the two instrument rows arrive as one
    // text in a single call, still joined by their line break.
    listener->onTablesUpdatesText("OFFERS;1;1.1\nINSTRMT;2;EUR/USD\nINSTRMT;3");
    // A null manager detaches the table manager again, so the update that follows must not raise
    // the count above 1.
    listener->setTablesManager(nullptr);
    listener->onTablesUpdatesText("INSTRMT;4");

    ASSERT_EQ(tables->updates.size(), 1u);
    EXPECT_EQ(tables->updates[0], "INSTRMT;2;EUR/USD\nINSTRMT;3");
    EXPECT_EQ(tables->markers[0], "~");
}

} // namespace
} // namespace ztg
