// The record's text field: short texts in the word, long ones on the heap, a text ends
// at its first NUL, copies are deep.
#include "records/rows/CompactText.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

TEST(CompactTextTest, KeepsTextsOfEveryLengthAroundTheInlineLimit)
{
    for (const std::string &text : {std::string(), std::string("a"), std::string("123456"), std::string("1234567"), std::string(300, 'x')}) {
        CompactText field(text);
        EXPECT_EQ(field.view(), text);
        EXPECT_STREQ(field.c_str(), text.c_str());
        EXPECT_EQ(field.size(), text.size());
    }
}

TEST(CompactTextTest, CopiesAreDeepAndAssignmentsReplace)
{
    CompactText original("a text longer than the word");
    CompactText copy(original);
    original = "short";
    EXPECT_STREQ(copy.c_str(), "a text longer than the word");
    EXPECT_STREQ(original.c_str(), "short");
    copy = copy; // self-assignment keeps the text
    EXPECT_EQ(copy, std::string_view("a text longer than the word"));
    CompactText moved(std::move(copy));
    EXPECT_STREQ(moved.c_str(), "a text longer than the word");
    moved = std::string_view(moved.c_str() + 2); // from its own characters
    EXPECT_STREQ(moved.c_str(), "text longer than the word");
    moved = nullptr;
    EXPECT_STREQ(moved.c_str(), "");
}

TEST(CompactTextTest, ATextEndsAtItsFirstNul)
{
    const std::string withNul("ab\0cdefghij", 11);
    EXPECT_STREQ(CompactText(withNul).c_str(), "ab");
    EXPECT_EQ(CompactText(withNul).size(), 2u);
}

} // namespace
} // namespace ztg
