// The host's view of the trading sessions a server offers.
#include "session/CZTGSessionDescriptorCollection.h"
#include "session/SidParameter.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

using transport::TradingSessionDesc;

TEST(SessionDescriptorsTest, CollectionKeepsTheServersOrderWithSubIdsAsIds)
{
    auto first = makeRef<TradingSessionDesc>("T1", "sub-1", "Real", nullptr, false);
    auto second = makeRef<TradingSessionDesc>("T2", "sub-2", "Demo", "Practice", true);
    // The list carries no length; the null entry ends it.
    TradingSessionDesc *list[] = {first.get(), second.get(), nullptr};

    Ref<CZTGSessionDescriptorCollection> collection = fillSessionDescriptors(list);
    ASSERT_EQ(collection->size(), 2);
    // get() hands the caller a reference, which adopt() takes over without adding another.
    auto a = Ref<IZTGSessionDescriptor>::adopt(collection->get(0));
    auto b = Ref<IZTGSessionDescriptor>::adopt(collection->get(1));
    EXPECT_STREQ(a->getID(), "sub-1");
    EXPECT_STREQ(a->getName(), "Real");
    EXPECT_STREQ(a->getDescription(), ""); // a null description reads as empty
    EXPECT_FALSE(a->requiresPin());
    EXPECT_STREQ(b->getID(), "sub-2");
    EXPECT_STREQ(b->getDescription(), "Practice");
    EXPECT_TRUE(b->requiresPin());
}

TEST(SessionDescriptorsTest, GetAddsAReferenceAndRefusesIndexesOutOfRange)
{
    auto desc = makeRef<TradingSessionDesc>("T1", "sub-1", "Real", "", true);
    TradingSessionDesc *list[] = {desc.get(), nullptr};
    Ref<CZTGSessionDescriptorCollection> collection = fillSessionDescriptors(list);

    IZTGSessionDescriptor *once = collection->get(0);
    IZTGSessionDescriptor *twice = collection->get(0);
    EXPECT_EQ(once, twice);
    // Three references exist at first: the collection's and one from each get(). The releases
    // bring the count to 2 and then 1, so the descriptor can still be read through the pointer
    // afterwards.
    EXPECT_EQ(once->release(), 2); // the collection's and the second caller's remain
    EXPECT_EQ(twice->release(), 1); // the collection keeps it alive
    EXPECT_STREQ(twice->getID(), "sub-1");

    EXPECT_EQ(collection->get(-1), nullptr);
    // The size is 1, so index 1 is the first one past the end; it gives null and no reference to
    // release.
    EXPECT_EQ(collection->get(1), nullptr);
}

TEST(SessionDescriptorsTest, EmptyOrNullListGivesAnEmptyCollection)
{
    // A list holding just the end marker and no list at all both give a collection of size 0, not
    // a null one.
    TradingSessionDesc *empty[] = {nullptr};
    EXPECT_EQ(fillSessionDescriptors(empty)->size(), 0);
    EXPECT_EQ(fillSessionDescriptors(nullptr)->size(), 0);
}

TEST(SessionDescriptorsTest, SidParameterNamesTheSession)
{
    EXPECT_EQ(makeSidParameter("ABC-1"), "SID=ABC-1");
    // An empty id still yields the key with nothing after it.
    EXPECT_EQ(makeSidParameter(""), "SID=");
}

} // namespace
} // namespace ztg
