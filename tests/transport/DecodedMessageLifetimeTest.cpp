// A decoded message lives in one block that lends its long texts, its groups, its lists
// and their groups to them: what is read from it stays valid after the frame's bytes are gone
// and while it grows; a set never writes into the block; copies, clones and parts moved
// out of it keep nothing lent, so they outlive it.
#include "FrameSamples.h"
#include "transport/ConnectionManagerEx.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ztg::transport {
namespace {

const std::string kLong = "a text long enough to be lent by the block";
const std::string kOtherLong = "another long text, set after the decode";

/// A message with long and short texts on the top level and in a list of two groups.
FieldGroup messageWithLongTexts()
{
    FieldGroup message;
    message.setString("long", kLong.c_str());
    message.setString("short", "inline");
    message.setInt("n", 7);
    auto rows = std::make_unique<FieldGroupList>();
    for (const char *name : {"first", "second"}) {
        FieldGroup &row = rows->appendGroup();
        row.setString("name", name);
        row.setString("long", kLong.c_str());
    }
    message.setGroupList(std::string_view("rows"), std::move(rows));
    return message;
}

/// The message decoded from bytes that are freed before it is returned.
std::unique_ptr<FieldGroup> decodedFromFreedBytes(const FieldGroup &message)
{
    auto bytes = std::make_unique<std::string>();
    encodeFrame(FrameKind::Message, message, *bytes);
    auto decoded = std::make_unique<FieldGroup>();
    FrameKind kind;
    size_t consumed = 0;
    std::string error;
    const auto id = SessionId("S1");
    EXPECT_EQ(decodeFrame(reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size(), kDefaultMaxFrameBytes, id,
                          kind, *decoded, consumed, error),
              DecodeResult::Frame)
        << error;
    bytes.reset();
    return decoded;
}

TEST(DecodedMessageLifetimeTest, TextsReadStayValidAfterTheBytesGoAndWhileTheMessageGrows)
{
    const auto decoded = decodedFromFreedBytes(messageWithLongTexts());
    const char *longText = decoded->getString("long");
    const char *shortText = decoded->getString("short");
    IFieldGroup *row = decoded->getGroupList("rows")->get(1);
    const char *rowText = row->getString("long");
    for (int i = 0; i < 100; ++i) {
        decoded->setInt(("n" + std::to_string(i)).c_str(), i);
        row->setString(("r" + std::to_string(i)).c_str(), kOtherLong.c_str());
    }
    decoded->getGroupList("rows")->add(row);
    EXPECT_EQ(longText, kLong);
    EXPECT_STREQ(shortText, "inline");
    EXPECT_EQ(rowText, kLong);
    EXPECT_EQ(row->getString("r99"), kOtherLong);
    EXPECT_EQ(decoded->getGroupList("rows")->get(2)->getString("long"), kLong);
    EXPECT_TRUE(asFieldGroup(decoded->getGroupList("rows")->get(2))->sameContent(*asFieldGroup(row)));
}

TEST(DecodedMessageLifetimeTest, ASetOverALentTextLeavesTheOtherTextsOfTheBlockAlone)
{
    const auto decoded = decodedFromFreedBytes(messageWithLongTexts());
    IFieldGroup *row = decoded->getGroupList("rows")->get(0);
    const char *rowText = row->getString("long");
    const struct
    {
        const char *text;
    } sets[] = {{"short now"}, {""}, {kOtherLong.c_str()}, {kLong.c_str()}};
    for (const auto &set : sets) {
        decoded->setString("long", set.text);
        EXPECT_STREQ(decoded->getString("long"), set.text);
    }
    decoded->setString("long", decoded->getString("long") + 2); // a part of itself
    EXPECT_EQ(decoded->getString("long"), kLong.substr(2));
    decoded->setInt("long", 3); // another kind over a lent text
    EXPECT_EQ(decoded->getInt("long"), 3);
    EXPECT_EQ(rowText, kLong);
    EXPECT_EQ(decoded->getGroupList("rows")->get(1)->getString("long"), kLong);
}

TEST(DecodedMessageLifetimeTest, ALentListReplacedOrRemovedLeavesTheRestOfTheBlockAlone)
{
    // The list object itself lies in the block: each way of ending it destroys it there.
    FieldGroupList other;
    other.appendGroup().setString("name", "other");
    const struct
    {
        const char *name;
        std::function<void(FieldGroup &)> change;
        FieldKind kindAfter;
    } changes[] = {
        {"another list", [&](FieldGroup &m) { m.setGroupList("rows", &other); }, FieldKind::GroupList},
        {"a number", [](FieldGroup &m) { m.setInt("rows", 1); }, FieldKind::Int},
        {"a text", [](FieldGroup &m) { m.setString("rows", kOtherLong.c_str()); }, FieldKind::Text},
        {"removed", [](FieldGroup &m) { m.setGroupList("rows", nullptr); }, FieldKind::None},
        {"a field before it removed", [](FieldGroup &m) { m.setString("short", nullptr); }, FieldKind::GroupList},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        auto decoded = decodedFromFreedBytes(messageWithLongTexts());
        const char *longText = decoded->getString("long");
        change.change(*decoded);
        EXPECT_EQ(decoded->getFieldKind("rows"), change.kindAfter);
        EXPECT_EQ(longText, kLong);
        if (IFieldGroupList *rows = decoded->getGroupList("rows")) {
            EXPECT_NE(rows->get(0)->getString("name"), nullptr);
        }
        const FieldGroup copy(*decoded);
        decoded.reset();
        EXPECT_EQ(copy.getString("long"), kLong);
    }
}

TEST(DecodedMessageLifetimeTest, ClonesCopiesAndPartsMovedOutOutliveTheMessage)
{
    auto decoded = decodedFromFreedBytes(messageWithLongTexts());
    IFieldGroup *clone = decoded->clone();
    IFieldGroupList *listClone = decoded->getGroupList("rows")->clone();
    const FieldGroup copy(*decoded);

    // Moved out of the message: a group of its list, its list, and the message itself.
    FieldGroupList taken;
    addTaking(taken, *decoded->getGroupList("rows")->get(1));
    FieldGroup holder;
    setGroupListTaking(holder, "rows", *decoded->getGroupList("rows"));
    FieldGroup moved(std::move(*decoded));
    decoded.reset();
    EXPECT_EQ(moved.getString("long"), kLong);
    EXPECT_EQ(moved.getGroupList("rows")->get(0)->getString("long"), kLong);
    moved = FieldGroup(); // the block goes now

    for (const IFieldGroup *group : {static_cast<const IFieldGroup *>(clone), static_cast<const IFieldGroup *>(&copy)}) {
        EXPECT_EQ(group->getString("long"), kLong);
        EXPECT_EQ(group->getGroupList("rows")->get(1)->getString("name"), std::string("second"));
    }
    EXPECT_EQ(listClone->get(0)->getString("long"), kLong);
    EXPECT_EQ(taken.get(0)->getString("long"), kLong);
    EXPECT_EQ(holder.getGroupList("rows")->get(0)->getString("long"), kLong);
    EXPECT_STREQ(taken.get(0)->getSessionID(), "S1");

    // A group of a decoded message moved over that message.
    auto again = decodedFromFreedBytes(messageWithLongTexts());
    *again = std::move(*dynamic_cast<FieldGroup *>(again->getGroupList("rows")->get(1)));
    EXPECT_EQ(again->getString("long"), kLong);
    EXPECT_STREQ(again->getString("name"), "second");
    ConnectionManagerEx::freeObject(clone);
    ConnectionManagerEx::freeObject(listClone);
}

TEST(DecodedMessageLifetimeTest, GroupsTakenOutKeepTheSessionIdAfterTheMessageGoes)
{
    // The groups inside the block borrow the message's id: an empty one (whose fields are
    // not lent, so it is moved out rather than copied) and a filled one, moved or cloned.
    FieldGroup message = messageWithLongTexts();
    FieldGroupList rows;
    rows.appendGroup();
    rows.appendGroup().setString("name", "filled");
    message.setGroupList("rows", &rows);
    auto decoded = decodedFromFreedBytes(message);
    IFieldGroupList *list = decoded->getGroupList("rows");
    std::unique_ptr<IFieldGroup> clone(list->get(1)->clone());
    FieldGroupList taken;
    addTaking(taken, *list->get(0));
    addTaking(taken, *list->get(1));
    FieldGroup empty(std::move(*dynamic_cast<FieldGroup *>(list->get(0))));
    decoded.reset();
    const IFieldGroup *kept[] = {taken.get(0), taken.get(1), clone.get(), &empty};
    for (const IFieldGroup *group : kept)
        EXPECT_STREQ(group->getSessionID(), "S1");
}

} // namespace
} // namespace ztg::transport
