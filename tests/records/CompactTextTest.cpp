// The record's text field: short texts in the word, long ones on the heap, a text ends
// at its first NUL, copies are deep, equality is by characters whatever the storage.
#include "records/rows/CompactText.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

TEST(CompactTextTest, KeepsTextsOfEveryLengthAroundTheInlineLimit)
{
    for (const std::string &text : {std::string(), std::string("a"), std::string("123456"), std::string("1234567"), std::string("12345678"), std::string(300, 'x')}) {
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

TEST(CompactTextTest, TextsAreEqualByTheirCharactersHoweverTheyWereWritten)
{
    // Rewritten fields: a short text over a longer short one, over a heap one, and a
    // text assigned from a view of its own characters.
    CompactText shortened("abcdef");
    shortened = "ab";
    CompactText fromSeven("EUR/USD"); // the longest text kept in the word
    fromSeven = std::string_view("ab");
    CompactText fromHeap("a long heap text");
    fromHeap = std::string_view("ab");
    CompactText fromItself("xxab");
    fromItself = fromItself.c_str() + 2;
    CompactText emptied("abc");
    emptied = std::string_view(); // a view of no characters at all
    EXPECT_EQ(emptied, CompactText());
    CompactText viaNul("ab");
    viaNul = std::string_view("ab\0cd", 5);
    for (const CompactText *same : {&shortened, &fromSeven, &fromHeap, &fromItself, &viaNul}) {
        EXPECT_EQ(*same, CompactText("ab")) << same->c_str();
        EXPECT_STREQ(same->c_str(), "ab");
    }
    const struct
    {
        const char *one;
        const char *other;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"a", "", false},
        {"ab", "ac", false},
        {"123456", "1234567", false},
        {"1234567", "1234567", true},
        {"1234567", "1234568", false},
        {"1234567", "12345678", false},
        {"a long heap text", "a long heap texT", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompactText(c.one) == CompactText(c.other), c.equal) << c.one << " / " << c.other;
        EXPECT_EQ(CompactText(c.other) == CompactText(c.one), c.equal) << c.other << " / " << c.one;
    }
    const CompactText heap("a long heap text");
    const CompactText copy(heap);
    EXPECT_EQ(heap, copy);
}

TEST(CompactTextTest, AssignmentsOfEveryLengthAroundTheInlineLimitReplaceWhatWasThere)
{
    const std::string texts[] = {std::string(), "a", "123456", "1234567", "12345678", std::string(300, 'x')};
    const char *const before[] = {"", "ab", "1234567", "a long heap text"};
    for (const char *old : before) {
        for (const std::string &text : texts) {
            CompactText fromPointer(old);
            fromPointer = text.c_str();
            CompactText fromView(old);
            fromView = std::string_view(text);
            CompactText fromCopy(old);
            fromCopy = CompactText(text);
            for (const CompactText *field : {&fromPointer, &fromView, &fromCopy}) {
                EXPECT_EQ(field->view(), text) << old << " <- " << text;
                EXPECT_STREQ(field->c_str(), text.c_str()) << old << " <- " << text;
                EXPECT_EQ(*field, CompactText(text)) << old << " <- " << text;
            }
        }
    }
    // Views that hold a NUL: the text stops there, inside the word's length or beyond it.
    for (const std::string_view view : {std::string_view("abc\0efg", 7), std::string_view("abc\0efgh", 8)}) {
        CompactText field("a long heap text");
        field = view;
        EXPECT_STREQ(field.c_str(), "abc") << view.size();
        EXPECT_EQ(field.size(), 3u) << view.size();
    }
}

TEST(CompactTextTest, ATextEndsAtItsFirstNul)
{
    const std::string withNul("ab\0cdefghij", 11);
    EXPECT_STREQ(CompactText(withNul).c_str(), "ab");
    EXPECT_EQ(CompactText(withNul).size(), 2u);
}

} // namespace
} // namespace ztg
