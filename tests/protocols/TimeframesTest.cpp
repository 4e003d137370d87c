/*
 * Checks the standard set of timeframes: its order, lookup by id, reference counting, query depths
 * taken from system properties, and the period code of a timeframe. Collections come from
 * fillStandard, and applyQueryDepths then changes the depths of the timeframes they hold. Two
 * small fakes stand in for the host's side: a property reader over a map and a timeframe with free
 * unit and size. Lookups return a counted reference, which the tests adopt into a Ref or release
 * by hand.
 */
#include "protocols/timeframes/TimeFrameCollection.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace ztg {
namespace {

class FakeSystemProperties final : public TThreadSafeAddRefImpl<IZTGSystemPropertiesReader>
{
public:
    explicit FakeSystemProperties(std::map<std::string, std::string> properties) : m_properties(std::move(properties)) {}

    const char *findProperty(const char *name) override
    {
        const auto found = m_properties.find(name);
        // The pointer leads into the map, which does not change after construction, so it stays
        // valid as long as the reader. Null means absent, which differs from a property with an
        // empty value.
        return found == m_properties.end() ? nullptr : found->second.c_str();
    }
    const char *getProperty(int, const char **) override { return nullptr; }
    int size() override { return static_cast<int>(m_properties.size()); }

private:
    std::map<std::string, std::string> m_properties;
};

// A host's own timeframe, with any unit value.
class HostTimeframe final : public TThreadSafeAddRefImpl<IZTGTimeframe>
{
public:
    HostTimeframe(int unit, int size) : m_unit(unit), m_size(size) {}
    const char *getID() override { return "host"; }
    ZTGTimeframeUnit getUnit() override { return static_cast<ZTGTimeframeUnit>(m_unit); }
    int getQueryDepth() override { return -1; }
    int getSize() override { return m_size; }

private:
    int m_unit;
    int m_size;
};

// Adopts the reference that getByID hands over. The Ref is empty for an unknown id, so it can be
// tested before use.
Ref<IZTGTimeframe> byId(TimeFrameCollection &collection, const char *id)
{
    return Ref<IZTGTimeframe>::adopt(collection.getByID(id));
}

// The position is part of what is checked, since get works by index. The period code is coarser
// than the id: all hour timeframes from H1 to H8 share code 5, while the minute ones have a code
// for each size.
TEST(TimeFrameCollection, HoldsTheFourteenStandardTimeframesInOrder)
{
    struct Expected { const char *id; ZTGTimeframeUnit unit; int size; int periodCode; };
    const Expected expected[] = {
        {"t1", Tick, 1, 0},    {"m1", Minute, 1, 1}, {"m5", Minute, 5, 2}, {"m15", Minute, 15, 3},
        {"m30", Minute, 30, 4}, {"H1", Hour, 1, 5},  {"H2", Hour, 2, 5},   {"H3", Hour, 3, 5},
        {"H4", Hour, 4, 5},    {"H6", Hour, 6, 5},   {"H8", Hour, 8, 5},   {"D1", Day, 1, 6},
        {"W1", Week, 1, 7},    {"M1", Month, 1, 8},
    };
    Ref<TimeFrameCollection> collection = TimeFrameCollection::fillStandard();
    ASSERT_EQ(collection->size(), 14);
    for (int i = 0; i < 14; ++i) {
        Ref<IZTGTimeframe> timeframe = Ref<IZTGTimeframe>::adopt(collection->get(i));
        ASSERT_TRUE(timeframe) << i;
        EXPECT_STREQ(timeframe->getID(), expected[i].id);
        EXPECT_EQ(timeframe->getUnit(), expected[i].unit) << expected[i].id;
        EXPECT_EQ(timeframe->getSize(), expected[i].size) << expected[i].id;
        EXPECT_EQ(timeframe->getQueryDepth(), -1) << expected[i].id;
        EXPECT_EQ(TimeFrame::toPeriodCode(timeframe.get()), expected[i].periodCode) << expected[i].id;
    }
    // Both ends are tried: 14 is one past the last index, and a negative index gives null too.
    EXPECT_EQ(collection->get(14), nullptr);
    EXPECT_EQ(collection->get(-1), nullptr);
}

TEST(TimeFrameCollection, GetByIdComparesLetterCase)
{
    Ref<TimeFrameCollection> collection = TimeFrameCollection::fillStandard();
    Ref<IZTGTimeframe> third = Ref<IZTGTimeframe>::adopt(collection->get(2));
    EXPECT_EQ(byId(*collection, "m5").get(), third.get());
    // Letter case is the sole difference between one month and one minute, so a comparison that
    // ignored it would return the wrong timeframe.
    EXPECT_EQ(byId(*collection, "M1")->getUnit(), Month);
    EXPECT_EQ(byId(*collection, "m1")->getUnit(), Minute);
    for (const char *unknown : {"M5", "h1", "", "m5 ", "Y1"})
        EXPECT_FALSE(byId(*collection, unknown)) << unknown;
    EXPECT_FALSE(byId(*collection, nullptr));
}

TEST(TimeFrameCollection, GettersTakeAReferenceThatOutlivesTheCollection)
{
    Ref<TimeFrameCollection> collection = TimeFrameCollection::fillStandard();
    // Kept as a plain pointer, so that the test itself holds the reference and must release it.
    // The final 0 shows that the collection had given up its own and this was the last one.
    IZTGTimeframe *daily = collection->getByID("D1");
    ASSERT_NE(daily, nullptr);
    collection.reset();
    EXPECT_STREQ(daily->getID(), "D1");
    EXPECT_EQ(daily->release(), 0);
}

TEST(TimeFrameCollection, QueryDepthsComeFromTheirPropertiesAsDecimalNumbers)
{
    Ref<TimeFrameCollection> collection = TimeFrameCollection::fillStandard();
    // A property name ends in a period code, as 5 for H1 or 8 for M1, or in a name like h4 for a
    // size that shares its code. Values are read up to the first character that is no digit: " 42
    // bars" gives 42, "many" and an empty value give 0, and a number too large for int gives
    // INT_MAX.
    Ref<IZTGSystemPropertiesReader> properties = makeRef<FakeSystemProperties>(std::map<std::string, std::string>{
        {"QUERYDEPTH_h4", "300"},
        {"QUERYDEPTH_5", "many"},
        {"QUERYDEPTH_1", " 42 bars"},
        {"QUERYDEPTH_8", "99999999999"},
        {"QUERYDEPTH_7", ""},
        {"QUERYDEPTH_H2", "5"}, // property names are exact: this one names nothing
    });
    TimeFrameCollection::applyQueryDepths(collection.get(), properties.get());

    // t1 and D1 have no property here and keep -1, the depth they were made with. H1 gets 0
    // because its property is present but holds no number.
    const std::map<std::string, int> expected = {
        {"H4", 300}, {"H1", 0}, {"m1", 42}, {"M1", INT_MAX}, {"W1", 0}, {"t1", -1}, {"H2", -1}, {"D1", -1},
    };
    for (const auto &[id, depth] : expected)
        EXPECT_EQ(byId(*collection, id.c_str())->getQueryDepth(), depth) << id;

    // Absent properties leave what an earlier application set.
    Ref<IZTGSystemPropertiesReader> later = makeRef<FakeSystemProperties>(
        std::map<std::string, std::string>{{"QUERYDEPTH_0", "-5"}});
    TimeFrameCollection::applyQueryDepths(collection.get(), later.get());
    EXPECT_EQ(byId(*collection, "t1")->getQueryDepth(), -5);
    EXPECT_EQ(byId(*collection, "H4")->getQueryDepth(), 300);

    // A null collection or reader is accepted and changes nothing.
    TimeFrameCollection::applyQueryDepths(collection.get(), nullptr);
    TimeFrameCollection::applyQueryDepths(nullptr, properties.get());
    EXPECT_EQ(byId(*collection, "H4")->getQueryDepth(), 300);
}

TEST(TimeFrame, PeriodCodesOfTimeframesOutsideTheStandardSet)
{
    struct Case { int unit; int size; int code; };
    // A minute size outside the standard set falls back to code 1, as 2 and 60 do, while for other
    // units the size plays no part. Unit 6 has a code of its own, 9, and units beyond the known
    // range, 7 and -1, end up at 1 like an odd minute size.
    const Case cases[] = {
        {Minute, 2, 1}, {Minute, 60, 1}, {Minute, 5, 2}, {Hour, 12, 5}, {Tick, 7, 0},
        {Day, 2, 6},    {6, 1, 9},       {7, 1, 1},      {-1, 1, 1},    {Month, 3, 8},
    };
    for (const Case &c : cases) {
        Ref<IZTGTimeframe> timeframe = makeRef<HostTimeframe>(c.unit, c.size);
        EXPECT_EQ(TimeFrame::toPeriodCode(timeframe.get()), c.code) << c.unit << "/" << c.size;
    }
}

} // namespace
} // namespace ztg
