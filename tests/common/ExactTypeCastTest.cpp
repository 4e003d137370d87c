/*
 * Compares exactCast and castExpecting with known answers and with dynamic_cast over two small
 * class trees. exactCast accepts only an object whose own class is the target, while castExpecting
 * also accepts other classes derived from its first type. Null goes in and comes out as null.
 */
#include "common/ExactTypeCast.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

// The virtual destructor makes the type polymorphic, which dynamic_cast needs here.
struct Shape
{
    virtual ~Shape() = default;
};
struct Round : Shape
{
};
struct Circle final : Round
{
};
struct Oval : Round
{
};
struct Square final : Shape
{
};
// A second base, so that a cast from it moves the pointer.
struct Named
{
    virtual ~Named() = default;
    int tag = 0;
};
struct Labelled : Shape, Named
{
};
struct Badge final : Labelled
{
};
struct Plain : Named
{
};

TEST(ExactTypeCast, AFinalClassIsRecognisedByItsExactTypeAlone)
{
    Circle circle;
    Square square;
    Oval oval;
    EXPECT_EQ(exactCast<Circle>(static_cast<Shape *>(&circle)), &circle);
    EXPECT_EQ(exactCast<Circle>(static_cast<Shape *>(&square)), nullptr);
    EXPECT_EQ(exactCast<Circle>(static_cast<Shape *>(&oval)), nullptr);
    EXPECT_EQ(exactCast<Circle>(static_cast<Shape *>(nullptr)), nullptr);
}

TEST(ExactTypeCast, AnExpectedClassGivesTheSameAnswerAsDynamicCast)
{
    Circle circle;
    Square square;
    Oval oval;
    // Oval isn't the expected Circle but is still a Round, so it must give a non-null answer;
    // Square must give null.
    for (Shape *shape : {static_cast<Shape *>(&circle), static_cast<Shape *>(&square), static_cast<Shape *>(&oval),
                         static_cast<Shape *>(nullptr)})
        EXPECT_EQ((castExpecting<Round, Circle>(shape)), dynamic_cast<Round *>(shape));
}

TEST(ExactTypeCast, AnExpectedClassThatOthersDeriveFromGivesTheSameAnswerAsDynamicCast)
{
    Labelled labelled;
    Badge badge;
    Plain plain;
    // Named is the second base of Labelled, so the Shape pointer differs from the one passed in.
    // Badge derives from the expected class, and Plain has no Shape, so it gives null.
    for (Named *named : {static_cast<Named *>(&labelled), static_cast<Named *>(&badge), static_cast<Named *>(&plain),
                         static_cast<Named *>(nullptr)})
        EXPECT_EQ((castExpecting<Shape, Labelled>(named)), dynamic_cast<Shape *>(named));
}

} // namespace
} // namespace ztg
