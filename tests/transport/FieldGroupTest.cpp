// Field groups and lists as callers use them: kinds, absent versus empty, copies on add and
// attach, walking lists, and the numeric conversions of the getters.
#include "transport/ConnectionManagerEx.h"
#include "transport/FieldGroup.h"
#include "transport/FrameCodec.h"
#include "transport/MessageFactory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ztg::transport {
namespace {

TEST(FieldGroupTest, AbsentIsNotEmptyAndNullTextRemovesTheField)
{
    FieldGroup group;
    EXPECT_EQ(group.getString("a"), nullptr);
    group.setString("a", "");
    EXPECT_STREQ(group.getString("a"), "");
    group.setString("b", "x");
    group.setString("a", "again"); // replaced in place, order kept
    EXPECT_STREQ(group.getFieldTag(0), "a");
    EXPECT_STREQ(group.getString("a"), "again");
    group.setString("a", nullptr);
    EXPECT_EQ(group.getString("a"), nullptr);
    EXPECT_EQ(group.getFieldCount(), 1);
    EXPECT_EQ(group.getFieldTag(1), nullptr);
    EXPECT_EQ(group.getFieldKind("a"), FieldKind::None);
}

TEST(FieldGroupTest, GettersReadTheirKindAndConvertNumbers)
{
    FieldGroup group;
    group.setInt("int", -7);
    group.setInt64("big", int64_t(1) << 40);
    group.setDouble("d", 2.75);
    group.setString("text", "12");
    const struct
    {
        const char *tag;
        int asInt;
        int64_t asInt64;
        double asDouble;
        bool isText;
    } cases[] = {
        {"int", -7, -7, -7.0, false},
        {"big", 0, int64_t(1) << 40, 1099511627776.0, false}, // beyond int: 0
        {"d", 2, 2, 2.75, false},
        {"text", 0, 0, 0.0, true}, // texts are not read as numbers
        {"absent", 0, 0, 0.0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(group.getInt(c.tag), c.asInt) << c.tag;
        EXPECT_EQ(group.getInt64(c.tag), c.asInt64) << c.tag;
        EXPECT_EQ(group.getDouble(c.tag), c.asDouble) << c.tag;
        EXPECT_EQ(group.getString(c.tag) != nullptr, c.isText) << c.tag;
    }
    group.setDouble("huge", std::numeric_limits<double>::infinity());
    EXPECT_EQ(group.getInt64("huge"), 0);
}

TEST(FieldGroupTest, MessagesCarryTheSessionIdTheyAreMadeForWhateverWasMadeBefore)
{
    IMessageFactory &factory = MessageFactory::instance();
    for (const char *sessionId : {"S7", "S7", "S8", "S7", "", "S8"}) {
        IFieldGroup *message = factory.createMessage(sessionId, "U1");
        EXPECT_STREQ(message->getSessionID(), sessionId);
        ConnectionManagerEx::freeObject(message);
    }
    IFieldGroup *first = factory.createMessage("S9", "U1");
    IFieldGroup *second = factory.createMessage(nullptr, "U1");
    EXPECT_STREQ(second->getSessionID(), "") << "a null id gives \"\"";
    ConnectionManagerEx::freeObject(second);
    EXPECT_STREQ(first->getSessionID(), "S9") << "a message keeps its id whatever is made after it";
    ConnectionManagerEx::freeObject(first);
}

TEST(FieldGroupTest, AddAndSetGroupListKeepTheirOwnCopies)
{
    IMessageFactory &factory = MessageFactory::instance();
    IFieldGroup *message = factory.createMessage("S7", "U1");
    IFieldGroupList *list = factory.createFieldGroupList();
    for (const char *name : {"a", "b", "c"}) {
        IFieldGroup *group = factory.createFieldGroup();
        group->setString("n", name);
        list->add(group);
        group->setString("n", "changed after add");
        ConnectionManagerEx::freeObject(group);
    }
    message->setGroupList("L", list);
    list->add(nullptr);
    ConnectionManagerEx::freeObject(list);

    IFieldGroupList *attached = message->getGroupList("L");
    ASSERT_NE(attached, nullptr);
    std::string names;
    for (IFieldGroup *g = attached->first(); g; g = attached->next())
        names += g->getString("n");
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(attached->next(), nullptr);
    EXPECT_STREQ(attached->first()->getString("n"), "a"); // first restarts the walk
    EXPECT_EQ(attached->get(3), nullptr);
    EXPECT_STREQ(message->getSessionID(), "S7");
    EXPECT_STREQ(message->getString("35"), "U1");

    IFieldGroup *copy = message->clone();
    message->setGroupList("L", nullptr);
    EXPECT_EQ(message->getGroupList("L"), nullptr);
    EXPECT_EQ(copy->getGroupList("L")->size(), 3);
    ConnectionManagerEx::freeObject(copy);
    ConnectionManagerEx::freeObject(message);
}

TEST(FieldGroupTest, TextsOfEveryLengthAroundTheInlineSizeSurviveCopiesMovesAndResets)
{
    // Each length is set over each other one, so that every change between a text held
    // inside the field and one on the heap is taken, both ways.
    const size_t lengths[] = {0, 1, 3, 4, 7, 8, 11, 12, 14, 15, 16, 17, 40};
    for (size_t before : lengths)
        for (size_t after : lengths) {
            SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(after));
            const std::string first(before, 'a'), second(after, 'b');
            FieldGroup group;
            group.setString("t", first.c_str());
            group.setString("t", second.c_str());
            EXPECT_EQ(group.getString("t"), second);
            FieldGroup copied(group);
            const FieldGroup moved(std::move(group));
            EXPECT_EQ(copied.getString("t"), second);
            EXPECT_EQ(moved.getString("t"), second);
            EXPECT_EQ(moved.find("t")->tag, std::string_view("t"));
            copied = moved;
            EXPECT_EQ(copied.find("t")->value.as<FieldText>()->size(), after);
        }
}

TEST(FieldGroupTest, ManyTagsAreFoundReplacedAndRemovedWhateverTheirFilterBitsShare)
{
    // 200 tags share the filter's 64 bits many times over, and tags of one length that
    // differ in one byte only compare equal in the filter's eyes.
    FieldGroup group;
    const auto tagOf = [](int i) { return "t" + std::to_string(i); };
    for (int i = 0; i < 200; ++i)
        group.setInt(tagOf(i).c_str(), i);
    for (int i = 0; i < 200; i += 2)
        group.setString(tagOf(i).c_str(), nullptr);
    for (int i = 1; i < 200; i += 4)
        group.setInt64(tagOf(i).c_str(), -i);
    ASSERT_EQ(group.getFieldCount(), 100);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(tagOf(i));
        const FieldKind kind = i % 2 == 0 ? FieldKind::None : i % 4 == 1 ? FieldKind::Int64 : FieldKind::Int;
        EXPECT_EQ(group.getFieldKind(tagOf(i).c_str()), kind);
        EXPECT_EQ(group.getInt64(tagOf(i).c_str()), i % 2 == 0 ? 0 : i % 4 == 1 ? -i : i);
    }
    EXPECT_STREQ(group.getFieldTag(0), "t1"); // order of first setting kept
    EXPECT_STREQ(group.getFieldTag(99), "t199");
}

TEST(FieldGroupTest, GroupsThatGrewWithoutSetsFindTheirTagsWhenSetLater)
{
    // A group that gets its fields by a copy or a decode, not by sets, keeps no filter of
    // its tags until a set adds one: a later set must still find every tag it holds, the
    // long and the short, and add a new one once.
    const auto tagOf = [](int i) { return i % 3 == 0 ? "a tag longer than a word " + std::to_string(i) : "t" + std::to_string(i); };
    FieldGroup source;
    for (int i = 0; i < 9; ++i)
        source.setInt(tagOf(i).c_str(), i);
    std::string bytes;
    encodeFrame(FrameKind::Message, source, bytes);
    FieldGroupList list;
    list.add(&source); // copied into the fields the list lends, then grown
    std::unique_ptr<IFieldGroup> clone(source.clone());
    FieldGroup decoded;
    FrameKind kind;
    size_t consumed = 0;
    std::string error;
    ASSERT_EQ(decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes,
                          SessionId("S1"), kind, decoded, consumed, error),
              DecodeResult::Frame)
        << error;
    for (IFieldGroup *group : {list.get(0), clone.get(), static_cast<IFieldGroup *>(&decoded)}) {
        group->setInt(tagOf(4).c_str(), 40);
        group->setString("new", "n");
        for (int i = 0; i < 9; ++i)
            group->setInt64(tagOf(i).c_str(), -i);
        group->setString("new", "m");
        ASSERT_EQ(group->getFieldCount(), 10);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(group->getInt64(tagOf(i).c_str()), -i) << tagOf(i);
        EXPECT_STREQ(group->getString("new"), "m");
    }
}

TEST(FieldGroupTest, TextsSetUnderNewAndKnownTagsAfterTheGroupShrankLandOnceInOrder)
{
    // Texts and tags on both sides of the inline sizes, set into a group that grew to three
    // blocks, shrank back into its first, and grows again into the blocks it kept: every
    // tag is held once, in the order of its first setting, with the text last set.
    const char *const texts[] = {"", "v", "fifteen bytes..", "sixteen bytes...", "a text long enough for the heap"};
    const auto tagOf = [](int i) { // 2 or 3 bytes, 6 (the most a word holds) or 7
        const std::string digits = std::to_string(100 + i);
        return i % 3 == 0 ? "t" + std::to_string(i) : (i % 3 == 1 ? "tag" : "tags") + digits;
    };
    const auto textOf = [&](int i, int round) { return std::string(texts[(i + round) % 5]); };
    FieldGroup group;
    for (int i = 0; i < 30; ++i)
        group.setString(tagOf(i).c_str(), textOf(i, 0).c_str());
    for (int i = 29; i >= 3; --i)
        group.setString(tagOf(i).c_str(), nullptr);
    ASSERT_EQ(group.getFieldCount(), 3);
    for (int round = 1; round <= 2; ++round) // new tags in the first round, known ones in the second
        for (int i = 3; i < 40; ++i)
            group.setString(tagOf(i).c_str(), textOf(i, round).c_str());
    group.setString("t0", "again"); // known before the group shrank
    ASSERT_EQ(group.getFieldCount(), 40);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(tagOf(i));
        EXPECT_EQ(group.getFieldTag(i), tagOf(i));
        EXPECT_EQ(group.getString(tagOf(i).c_str()), i == 0 ? "again" : textOf(i, i < 3 ? 0 : 2));
    }
}

TEST(FieldGroupTest, ShortTextsSetAsAGroupFillsEachBlockReplaceEveryFieldSetBefore)
{
    // A short text under a new short tag that needs a new block (the group's first field,
    // or one past a full first block, lent or its own, or past a later one) opens it on the
    // way: every tag set before must still be found, and replaced, afterwards; and the heap
    // texts among them still freed (the leak check sees it).
    const auto tagOf = [](int i) { return "k" + std::to_string(i); };
    const auto textOf = [](int i, int round) {
        return (i % 4 == 1 ? "a text long enough for the heap " : "v") + std::to_string(round) + "-" + std::to_string(i);
    };
    for (const bool inList : {false, true}) {
        for (const int before : {0, 1, 2, 3, 4, 7, 8, 9, 23, 24, 25, 56}) {
            SCOPED_TRACE(std::to_string(before) + (inList ? " fields, in a list" : " fields"));
            FieldGroupList list;
            FieldGroup alone;
            FieldGroup &group = inList ? list.appendGroup() : alone;
            for (int round = 0; round < 2; ++round)
                for (int i = 0; i <= before; ++i)
                    group.setString(tagOf(i).c_str(), textOf(i, round).c_str());
            ASSERT_EQ(group.getFieldCount(), before + 1);
            for (int i = 0; i <= before; ++i) {
                EXPECT_EQ(group.getFieldTag(i), tagOf(i));
                EXPECT_EQ(group.getString(tagOf(i).c_str()), textOf(i, 1));
            }
        }
    }
}

TEST(FieldGroupTest, ATextOrTagTakenFromTheGroupItselfSurvivesItsGrowth)
{
    // The sets below reach 4, 8 and 16 fields, where the next one moves the group's fields
    // while it still needs its argument.
    FieldGroup group;
    group.setString("source", "a text long enough for the heap");
    group.setString("name", "short");
    for (int i = 0; i < 14; ++i)
        group.setString(("copy" + std::to_string(i)).c_str(), group.getString(i % 2 ? "source" : "name"));
    group.setString(group.getString("name"), group.getString("source")); // a value used as a tag
    group.setString("name", group.getString("name"));                    // a text set over itself
    EXPECT_STREQ(group.getString("copy12"), "short");
    EXPECT_STREQ(group.getString("copy13"), "a text long enough for the heap");
    EXPECT_STREQ(group.getString("short"), "a text long enough for the heap");
    EXPECT_STREQ(group.getString("name"), "short");
}

TEST(FieldGroupTest, ATextTakenFromTheListItReplacesSurvivesTheSet)
{
    // The text lives inside the list that the set replaces.
    FieldGroup group;
    auto rows = std::make_unique<FieldGroupList>();
    rows->appendGroup().setString("name", "a text long enough for the heap");
    group.setGroupList(std::string_view("L"), std::move(rows));
    group.setString("L", group.getGroupList("L")->get(0)->getString("name"));
    EXPECT_STREQ(group.getString("L"), "a text long enough for the heap");
    EXPECT_EQ(group.getGroupList("L"), nullptr);
}

TEST(FieldGroupTest, TextsTagsAndListsHandedOutStayValidWhileTheGroupGrows)
{
    // A text, a tag and a list are read first; the group then grows far past its first
    // block, and a group inside the list gains fields of its own.
    FieldGroup group;
    group.setString("short", "inline");
    group.setString("long", "a text long enough for the heap");
    auto params = std::make_unique<FieldGroupList>();
    params->appendGroup().setString("name", "QID");
    group.setGroupList(std::string_view("L"), std::move(params));
    const char *shortText = group.getString("short");
    const char *longText = group.getString("long");
    const char *tag = group.getFieldTag(0);
    IFieldGroupList *list = group.getGroupList("L");
    IFieldGroup *param = list->get(0);
    const char *paramName = param->getString("name");
    for (int i = 0; i < 100; ++i) {
        group.setInt(("n" + std::to_string(i)).c_str(), i);
        param->setInt(("p" + std::to_string(i)).c_str(), i);
    }
    EXPECT_STREQ(shortText, "inline");
    EXPECT_STREQ(longText, "a text long enough for the heap");
    EXPECT_STREQ(tag, "short");
    EXPECT_EQ(list, group.getGroupList("L"));
    EXPECT_STREQ(paramName, "QID");
    EXPECT_EQ(group.getFieldCount(), 103);
    EXPECT_EQ(group.getInt("n99"), 99);
    EXPECT_EQ(param->getInt("p99"), 99);
}

TEST(FieldGroupTest, AGroupMovedOverTheGroupThatHoldsItKeepsItsFields)
{
    FieldGroup message;
    auto rows = std::make_unique<FieldGroupList>();
    rows->appendGroup().setString("name", "a text long enough for the heap");
    message.setGroupList(std::string_view("rows"), std::move(rows));
    message = std::move(*dynamic_cast<FieldGroup *>(message.getGroupList("rows")->get(0)));
    EXPECT_STREQ(message.getString("name"), "a text long enough for the heap");
    EXPECT_EQ(message.getGroupList("rows"), nullptr);
    EXPECT_EQ(message.getFieldCount(), 1);
}

TEST(FieldGroupTest, GroupsBuiltInAListKeepTheirFieldsWhenTheyGrowAndWhenTakenOutOfIt)
{
    // A list lends each group it builds its first fields: groups of fewer and more fields
    // than that, in the list's first and later blocks, built there or added as copies.
    const std::string kLong = "a text long enough for a heap block";
    const auto fill = [&](FieldGroup &group, int fields, int row) {
        for (int f = 0; f < fields; ++f)
            group.setString(("t" + std::to_string(f)).c_str(), (kLong + std::to_string(row)).c_str());
    };
    const auto same = [&](const IFieldGroup &group, int fields, int row) {
        bool all = group.getFieldCount() == fields;
        for (int f = 0; f < fields && all; ++f)
            all = group.getString(("t" + std::to_string(f)).c_str()) == kLong + std::to_string(row);
        return all;
    };
    for (const int fields : {0, 1, 4, 5, 9}) {
        for (const int rows : {1, 4, 5, 13}) {
            SCOPED_TRACE(std::to_string(fields) + " fields, " + std::to_string(rows) + " rows");
            auto list = std::make_unique<FieldGroupList>();
            for (int row = 0; row < rows; ++row) {
                if (row % 2 == 0) {
                    fill(list->appendGroup(), fields, row);
                } else {
                    FieldGroup made;
                    fill(made, fields, row);
                    list->add(&made);
                }
            }
            std::unique_ptr<IFieldGroupList> clone(list->clone());
            FieldGroupList taken;
            addTaking(taken, *list->get(rows - 1));
            FieldGroup message;
            setGroupListTaking(message, "rows", *list);
            list.reset();
            for (int row = 0; row < rows; ++row) {
                EXPECT_TRUE(same(*message.getGroupList("rows")->get(row), fields, row)) << row;
                EXPECT_TRUE(same(*clone->get(row), fields, row)) << row;
            }
            EXPECT_TRUE(same(*taken.get(0), fields, rows - 1));
        }
    }
}

TEST(FieldGroupTest, TagsAndTextsEndingAtAPagesEndAreReadWithoutTouchingTheNextPage)
{
    // The set path reads whole words; the page after these texts is not readable, so a
    // load that went past the page would end the test.
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char *>(mapped) + page, page, PROT_NONE), 0);
    char *pageEnd = static_cast<char *>(mapped) + page;
    const auto placeAtEnd = [](char *end, const std::string &text) {
        char *at = end - text.size() - 1;
        std::memcpy(at, text.c_str(), text.size() + 1);
        return at;
    };
    for (size_t textSize = 0; textSize <= 17; ++textSize) {
        for (size_t tagSize = 1; tagSize <= 8; ++tagSize) {
            const std::string text(textSize, 'v');
            const std::string tag(tagSize, 't');
            // The text at the page's end, then the tag.
            const char *textAt = placeAtEnd(pageEnd, text);
            FieldGroup group;
            group.setString("x", "first");
            const char *tagAt = placeAtEnd(pageEnd - 32, tag);
            group.setString(tagAt, textAt);
            EXPECT_EQ(group.getString(tag.c_str()), text) << tagSize << " " << textSize;
            // And the tag itself at the page's end.
            FieldGroup other;
            other.setString("x", "first");
            tagAt = placeAtEnd(pageEnd, tag);
            other.setString(tagAt, text.c_str());
            EXPECT_STREQ(other.getFieldTag(1), tag.c_str()) << tagSize << " " << textSize;
            EXPECT_EQ(other.getString(tag.c_str()), text) << tagSize << " " << textSize;
        }
    }
    munmap(mapped, 2 * page);
}

TEST(FieldGroupTest, TagsAndTextsFollowedByOtherBytesKeepOnlyTheirOwn)
{
    // The set path loads whole words of the tag and the text: the bytes behind each
    // terminator must count neither in the tag (found again by a clean copy of it, and
    // told apart from a tag that goes on where it ends) nor in the text.
    for (size_t tagSize = 0; tagSize <= 7; ++tagSize)
        for (size_t textSize = 0; textSize <= 16; ++textSize) {
            SCOPED_TRACE(std::to_string(tagSize) + " " + std::to_string(textSize));
            const std::string tag(tagSize, 'g'), text(textSize, 'v');
            char tagBytes[32], textBytes[32];
            std::memset(tagBytes, 'G', sizeof tagBytes);
            std::memset(textBytes, 'V', sizeof textBytes);
            std::memcpy(tagBytes, tag.c_str(), tagSize + 1);
            std::memcpy(textBytes, text.c_str(), textSize + 1);
            FieldGroup group;
            group.setString(tagBytes, textBytes);
            group.setString((tag + "G").c_str(), "longer tag");
            EXPECT_EQ(group.getFieldCount(), 2);
            EXPECT_EQ(group.getString(tag.c_str()), text);
            EXPECT_STREQ(group.getFieldTag(0), tag.c_str());
            EXPECT_EQ(group.find(tag)->value.as<FieldText>()->size(), textSize);
            EXPECT_STREQ(group.getString((tag + "G").c_str()), "longer tag");
        }
}

const std::string kHeapText = "a text long enough for a heap block";
const std::string kHeapTag = "a_tag_too_long_to_lie_inside";

/// A change to a group that gives one of its fields something to free, and its check.
struct HeapGivingChange
{
    const char *what;
    std::function<void(IFieldGroup &)> change;
    std::function<bool(const IFieldGroup &)> holds;
};

/// Changes to a group holding the plain fields "a" and "b".
std::vector<HeapGivingChange> heapGivingChanges()
{
    return {
        {"long text over a short one", [&](IFieldGroup &g) { g.setString("a", kHeapText.c_str()); },
         [&](const IFieldGroup &g) { return g.getString("a") == kHeapText; }},
        {"long text under a new tag", [&](IFieldGroup &g) { g.setString("n", kHeapText.c_str()); },
         [&](const IFieldGroup &g) { return g.getString("n") == kHeapText; }},
        {"long tag", [&](IFieldGroup &g) { g.setString(kHeapTag.c_str(), "v"); },
         [&](const IFieldGroup &g) { return std::string(g.getString(kHeapTag.c_str())) == "v"; }},
        {"list under a new tag",
         [&](IFieldGroup &g) {
             FieldGroupList rows;
             rows.appendGroup().setString("r", kHeapText.c_str());
             g.setGroupList("rows", &rows);
         },
         [&](const IFieldGroup &g) { return g.getGroupList("rows")->get(0)->getString("r") == kHeapText; }},
        {"list over a text",
         [&](IFieldGroup &g) {
             FieldGroupList rows;
             rows.appendGroup();
             g.setGroupList("a", &rows);
         },
         [&](const IFieldGroup &g) { return g.getFieldKind("a") == FieldKind::GroupList; }},
        {"number, then a long text again",
         [&](IFieldGroup &g) {
             g.setInt("a", 1);
             g.setString("a", kHeapText.c_str());
         },
         [&](const IFieldGroup &g) { return g.getString("a") == kHeapText; }},
    };
}

/// message encoded and decoded again.
std::unique_ptr<FieldGroup> decodedCopy(const FieldGroup &message)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, message, bytes);
    auto out = std::make_unique<FieldGroup>();
    FrameKind kind;
    size_t consumed = 0;
    std::string error;
    EXPECT_EQ(decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes,
                          SessionId("S"), kind, *out, consumed, error),
              DecodeResult::Frame)
        << error;
    return out;
}

TEST(FieldGroupTest, GroupsOfPlainFieldsThatLaterHoldHeapTextsTagsOrListsFreeThem)
{
    // Groups of short tags and texts are torn down without a walk of their fields; every
    // change that gives a field something to free must end that (the leak check sees it).
    const std::string kRowLongTag = "another_tag_too_long_to_lie_inside";
    const auto changes = heapGivingChanges();
    const auto plainFields = [](IFieldGroup &g) {
        g.setString("a", "x");
        g.setString("b", "y");
    };
    // A decoded message whose rows are plain, and one whose row holds a long tag.
    const auto decoded = [&](bool longTagInRow) {
        FieldGroup message;
        plainFields(message);
        FieldGroupList rows;
        plainFields(rows.appendGroup());
        if (longTagInRow)
            rows.get(0)->setString(kRowLongTag.c_str(), "t");
        message.setGroupList("rows", &rows);
        return decodedCopy(message);
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        FieldGroup alone;
        plainFields(alone);
        c.change(alone);
        EXPECT_TRUE(c.holds(alone));

        FieldGroupList list;
        plainFields(list.appendGroup());
        c.change(*list.get(0));
        EXPECT_TRUE(c.holds(*list.get(0)));

        for (const bool longTagInRow : {false, true}) {
            const auto message = decoded(longTagInRow);
            IFieldGroup &row = *message->getGroupList("rows")->get(0);
            c.change(row);
            EXPECT_TRUE(c.holds(row));
            if (longTagInRow) {
                EXPECT_STREQ(row.getString(kRowLongTag.c_str()), "t");
            }
        }
    }
}

TEST(FieldGroupTest, MessagesWhoseListComesLastFreeWhatLaterChangesGiveTheirFields)
{
    // A message whose fields are plain but for the list it ends with is torn down by
    // destroying that list alone; every change that gives another field something to free,
    // or puts a field after the list, must end that (the leak check sees it).
    auto changes = heapGivingChanges();
    changes.push_back({"none", [](IFieldGroup &) {}, [](const IFieldGroup &) { return true; }});
    changes.push_back({"short text after the list", [&](IFieldGroup &g) { g.setString("n", "x"); },
                       [&](const IFieldGroup &g) { return std::string(g.getString("n")) == "x"; }});
    changes.push_back({"short text after the list, then a long one over it",
                       [&](IFieldGroup &g) {
                           g.setString("n", "x");
                           g.setString("n", kHeapText.c_str());
                       },
                       [&](const IFieldGroup &g) { return g.getString("n") == kHeapText; }});
    changes.push_back({"a field before the list removed, then a long text",
                       [&](IFieldGroup &g) {
                           g.setString("a", nullptr);
                           g.setString("n", kHeapText.c_str());
                       },
                       [&](const IFieldGroup &g) { return !g.getString("a") && g.getString("n") == kHeapText; }});
    changes.push_back({"the list removed, then a long text",
                       [&](IFieldGroup &g) {
                           g.setGroupList("last", nullptr);
                           g.setString("n", kHeapText.c_str());
                       },
                       [&](const IFieldGroup &g) { return !g.getGroupList("last") && g.getString("n") == kHeapText; }});
    // Plain fields "a", "b" and more, then a list whose row holds a heap text, under "last".
    const auto message = [](int plainFields, const char *longTagBefore) {
        FieldGroup m;
        m.setString("a", "x");
        m.setString("b", "y");
        for (int i = 2; i < plainFields; ++i)
            m.setString(("f" + std::to_string(i)).c_str(), "z");
        if (longTagBefore)
            m.setString(longTagBefore, "t");
        FieldGroupList rows;
        rows.appendGroup().setString("r", kHeapText.c_str());
        m.setGroupList("last", &rows);
        return m;
    };
    const std::string kMessageLongTag = "a_message_tag_too_long_to_lie_inside";
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        for (const int plainFields : {2, 7, 20}) {
            SCOPED_TRACE(plainFields);
            FieldGroup built = message(plainFields, nullptr);
            const auto decoded = decodedCopy(built);
            const auto decodedOwningBefore = decodedCopy(message(plainFields, kMessageLongTag.c_str()));
            for (IFieldGroup *g : {static_cast<IFieldGroup *>(&built), static_cast<IFieldGroup *>(decoded.get()),
                                   static_cast<IFieldGroup *>(decodedOwningBefore.get())}) {
                c.change(*g);
                EXPECT_TRUE(c.holds(*g));
                if (const IFieldGroupList *last = g->getGroupList("last")) {
                    EXPECT_EQ(last->get(0)->getString("r"), kHeapText);
                }
            }
            EXPECT_STREQ(decodedOwningBefore->getString(kMessageLongTag.c_str()), "t");
        }
    }
}

} // namespace
} // namespace ztg::transport
