/*
 * Exercises a map of typed values by numeric id that also holds child maps. It covers replacing
 * and removing values, the exact text written for each type whatever the host's locale, and the
 * ownership of children. Ownership is checked by reading reference counts after each step, so a
 * missing or extra reference shows up as a wrong number.
 */
#include "common/ForeignValueMap.h"
#include "common/ValueMap.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace ztg {
namespace {

Ref<ValueMap> newMap() { return makeRef<ValueMap>(); }

// The reference count of an object, read without changing it.
int countOf(IAddRef *object)
{
    object->addRef();
    // release() returns the count that is left, which equals the count before addRef(). The caller
    // must already hold the object, or this release would destroy it.
    return object->release();
}

TEST(ValueMap, SettersReplaceAnyEarlierValueAndNullTextRemovesIt)
{
    Ref<ValueMap> map = newMap();
    // An id has one value whatever its type, so the text set next replaces the integer instead of
    // standing beside it.
    map->setInt(7, 5);
    map->setString(7, "EUR/USD");
    ASSERT_NE(map->getValue(7), nullptr);
    EXPECT_EQ(map->getValue(7)->type(), ValueMap::String);
    EXPECT_STREQ(map->getValue(7)->toString(), "EUR/USD");

    map->setString(8, nullptr);
    EXPECT_EQ(map->getValue(8), nullptr) << "removing an absent id changes nothing";
    map->setString(7, nullptr);
    EXPECT_EQ(map->getValue(7), nullptr);

    // An empty text is stored as a value; only a null pointer removes the id.
    map->setString(9, "");
    ASSERT_NE(map->getValue(9), nullptr);
    EXPECT_EQ(map->getValue(9)->type(), ValueMap::String);
    map->setBoolean(9, true);
    EXPECT_EQ(map->getValue(9)->type(), ValueMap::Boolean);
    map->setDouble(9, 2.25);
    EXPECT_EQ(map->getValue(9)->type(), ValueMap::Double);
    EXPECT_EQ(map->getValue(9)->doubleValue(), 2.25);
}

TEST(ValueMap, ToStringWritesTheWireTextOfEachType)
{
    struct Case
    {
        ValueMap::Value value;
        const char *text;
    };
    // Doubles have six decimals. 0.0078125 is exact in binary and lies midway between 0.007812 and
    // 0.007813, so it goes to the even digit. 1.0000005 has no exact double; the nearest one lies
    // just above the midpoint and rounds up.
    Case cases[] = {
        {ValueMap::Value::ofInt(-7), "-7"},
        {ValueMap::Value::ofInt(-2147483647 - 1), "-2147483648"},
        {ValueMap::Value::ofDouble(1.5), "1.500000"},
        {ValueMap::Value::ofDouble(-0.0), "-0.000000"},
        {ValueMap::Value::ofDouble(0.0078125), "0.007812"}, // a tie rounds to even, as "%f"
        {ValueMap::Value::ofDouble(1.0000005), "1.000001"},
        {ValueMap::Value::ofBoolean(false), "false"},
        {ValueMap::Value::ofBoolean(true), "true"},
        {ValueMap::Value::ofString(""), ""},
        {ValueMap::Value::ofString("1.25"), "1.25"},
    };
    for (Case &c : cases)
        EXPECT_STREQ(c.value.toString(), c.text);
}

TEST(ValueMap, ToStringOfHugeDoublesIsTheFullFixedNotation)
{
    for (double number : {1e300, -1.7976931348623157e308, 123456789012345678901234567890.0}) {
        // The largest case needs a sign, 309 digits, the point, six decimals and the ending NUL,
        // 318 bytes in all.
        char expected[512];
        std::snprintf(expected, sizeof expected, "%f", number); // the "C" locale of the test
        ValueMap::Value value = ValueMap::Value::ofDouble(number);
        EXPECT_STREQ(value.toString(), expected);
    }
    ValueMap::Value huge = ValueMap::Value::ofDouble(1e300);
    // 1e300 has 301 digits before the point; the point and six decimals add 7, giving 308
    // characters.
    EXPECT_EQ(std::strlen(huge.toString()), 301u + 7u);
}

// A host locale that writes numbers with a decimal comma, made current for the test's
// scope; empty when the machine has none.
class CommaLocale
{
public:
    CommaLocale()
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            // setlocale returns null and changes nothing when the machine lacks the name, so the
            // loop can simply try the next one.
            if (std::setlocale(LC_ALL, name)) {
                m_name = name;
                return;
            }
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run later,
    // some of which compare with snprintf's output.
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    const std::string &name() const { return m_name; }

private:
    std::string m_name;
};

TEST(ValueMap, ToStringWritesAPointWhateverLocaleTheHostSet)
{
    CommaLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma on this machine (scripts/deps.sh generates de_DE.UTF-8)";
    // Proves that the C library itself now writes a comma. Without this check the test could pass
    // under a locale that changes nothing.
    char hostText[32];
    std::snprintf(hostText, sizeof hostText, "%f", 1.5);
    ASSERT_STREQ(hostText, "1,500000") << "the host locale " << locale.name() << " is in force";
    ValueMap::Value value = ValueMap::Value::ofDouble(1.5);
    EXPECT_STREQ(value.toString(), "1.500000");
    ValueMap::Value integer = ValueMap::Value::ofInt(1234567);
    EXPECT_STREQ(integer.toString(), "1234567");
}

TEST(ValueMap, CopyingAValueCopiesOnlyTheFieldOfItsType)
{
    ValueMap::Value number = ValueMap::Value::ofDouble(3.0);
    // Called before copying, so that any text the conversion leaves in the source would show up in
    // the copy's stringValue().
    number.toString();
    const ValueMap::Value copy = number;
    EXPECT_EQ(copy.type(), ValueMap::Double);
    EXPECT_EQ(copy.doubleValue(), 3.0);
    EXPECT_EQ(copy.stringValue(), "");
}

TEST(ValueMap, ChildrenAreHeldOncePerAppendAndClearReleasesThemButKeepsValues)
{
    Ref<ValueMap> parent = newMap();
    Ref<ValueMap> child = newMap();
    parent->setInt(2, 10);
    parent->appendChild(child.get());
    parent->appendChild(child.get());
    EXPECT_EQ(parent->getChildrenCount(), 2);
    // One reference is the test's own and two come from the appends: the same child added twice is
    // listed and held twice.
    EXPECT_EQ(countOf(child.get()), 3);

    IZTGValueMap *first = parent->getChild(0);
    EXPECT_EQ(first, child.get());
    EXPECT_EQ(countOf(child.get()), 4) << "getChild adds a reference for the caller";
    first->release();
    // The two valid indexes are 0 and 1; one past the end and a negative index both give null
    // instead of reading outside the list.
    EXPECT_EQ(parent->getChild(2), nullptr);
    EXPECT_EQ(parent->getChild(-1), nullptr);

    // Both of the parent's references are dropped, which brings the count from 3 to 1, while the
    // value under id 2 stays.
    parent->clear();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(countOf(child.get()), 1);
    ASSERT_NE(parent->getValue(2), nullptr);
    EXPECT_EQ(parent->getValue(2)->intValue(), 10);
}

using ForeignMap = fake::ForeignValueMap;

TEST(ValueMap, AppendChildIgnoresNullAndMapsTheLibraryDidNotMake)
{
    Ref<ValueMap> parent = newMap();
    Ref<ForeignMap> foreign = makeRef<ForeignMap>();
    parent->appendChild(nullptr);
    // The foreign map has the interface but isn't a ValueMap, so it is neither listed nor
    // referenced, and its count stays at 1.
    parent->appendChild(foreign.get());
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(countOf(foreign.get()), 1);
    EXPECT_EQ(ValueMap::fromInterface(foreign.get()), nullptr);
    EXPECT_EQ(ValueMap::fromInterface(parent.get()), parent.get());
}

TEST(ValueMap, CloneIsDeepAndSharesNothingWithItsSource)
{
    Ref<ValueMap> source = newMap();
    Ref<ValueMap> child = newMap();
    Ref<ValueMap> grandchild = newMap();
    source->setString(3, "OM");
    child->setInt(5, 100);
    grandchild->setDouble(6, 1.25);
    child->appendChild(grandchild.get());
    source->appendChild(child.get());
    // The temporary Ref ends with this statement, so from here on only the parent keeps this empty
    // child alive.
    source->appendChild(newMap().get());

    // clone() hands over a reference that already belongs to the caller. adopt() takes it without
    // adding another, hence the count of 1.
    Ref<ValueMap> copy = Ref<ValueMap>::adopt(static_cast<ValueMap *>(source->clone()));
    EXPECT_EQ(countOf(copy.get()), 1);
    ASSERT_EQ(copy->getChildrenCount(), 2);
    // Unlike getChild(), getChildMap() adds no reference, so the pointer must not be released and
    // is good only while the parent holds the child.
    ValueMap *copiedChild = copy->getChildMap(0);
    ASSERT_NE(copiedChild, child.get());
    EXPECT_EQ(countOf(copiedChild), 1) << "held by its new parent only";
    ValueMap *copiedGrandchild = copiedChild->getChildMap(0);
    ASSERT_NE(copiedGrandchild, nullptr);
    copiedGrandchild->setDouble(6, 9.5);
    EXPECT_EQ(grandchild->getValue(6)->doubleValue(), 1.25);
    EXPECT_EQ(copiedChild->getValue(5)->intValue(), 100);

    // With the whole source tree gone, the copy must still answer at every level, which it could
    // not if it pointed into the source.
    source.reset();
    child.reset();
    grandchild.reset();
    EXPECT_STREQ(copy->getValue(3)->toString(), "OM");
    EXPECT_EQ(copy->getChildMap(0)->getChildMap(0)->getValue(6)->doubleValue(), 9.5);
}

} // namespace
} // namespace ztg
