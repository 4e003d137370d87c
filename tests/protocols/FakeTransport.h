/*
 * Keeps messages in memory as groups of tagged fields, in which a field may hold a list of further
 * groups. Copies are deep: a list stores clones of what it is given, and so does a group that is
 * given a list, so each object has one owner and can be deleted by itself. Constructors and
 * destructors keep a shared count of live objects, and request ids are counted in the same way
 * when handed out and returned. FakeUserSession owns the message factory and lends it out, and the
 * fixture compares both counts with zero once a test body has ended.
 */
#pragma once
// In-memory stand-ins for the transport's field groups, lists, message factory and
// connection, for tests of the message objects. Groups and lists count themselves, so a
// test can see that everything made was freed; the factory and the connection can be
// told to fail, to drive the failure paths.
#include "transport/GenericException.h"
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"
#include "transport/IMessageFactory.h"
#include "transport/IUserSession.h"
#include "transport/TradingSessionDesc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ztg::fake {

using transport::FieldKind;
using transport::IFieldGroup;
using transport::IFieldGroupList;

/// Groups and lists alive now.
inline std::atomic<int> g_liveTransportObjects{0};

// Declared early because a field holds a pointer to a list, while the members that need the full
// list type are defined after both classes.
class FakeFieldGroupList;

// Fields stay in the order in which their tags were first set, and a tag occurs at most once.
// Setting a tag again keeps its place, so walking by index gives a stable order.
class FakeFieldGroup final : public IFieldGroup
{
public:
    explicit FakeFieldGroup(std::string sessionId = {}) : m_sessionId(std::move(sessionId)) { ++g_liveTransportObjects; }
    FakeFieldGroup(const FakeFieldGroup &other);
    ~FakeFieldGroup() override { --g_liveTransportObjects; }

    void setGroupList(const char *tag, const IFieldGroupList *list) override;
    void setString(const char *tag, const char *text) override
    {
        // Null removes the field, so its kind reads as None afterwards, unlike an empty text,
        // which stays a field.
        if (!text)
            return remove(tag);
        slot(tag, FieldKind::Text).text = text;
    }
    // A number or list under the tag also gives null; nothing is converted to text. The pointer
    // leads into the field, so a later change to the group may invalidate it.
    const char *getString(const char *tag) const override
    {
        const Field *field = find(tag);
        return field && field->kind == FieldKind::Text ? field->text.c_str() : nullptr;
    }
    IFieldGroupList *getGroupList(const char *tag) const override;
    // All number kinds share one double, which holds whole numbers exactly up to 2^53. The kind
    // remembers how the value was set, but does not limit how it is read: after setDouble 1.5,
    // getInt gives 1.
    void setInt64(const char *tag, int64_t value) override { slot(tag, FieldKind::Int64).number = static_cast<double>(value); }
    int64_t getInt64(const char *tag) const override { return static_cast<int64_t>(number(tag)); }
    void setInt(const char *tag, int value) override { slot(tag, FieldKind::Int).number = value; }
    int getInt(const char *tag) const override { return static_cast<int>(number(tag)); }
    void setDouble(const char *tag, double value) override { slot(tag, FieldKind::Double).number = value; }
    double getDouble(const char *tag) const override { return number(tag); }
    const char *getSessionID() const override { return m_sessionId.c_str(); }
    int getFieldCount() const override { return static_cast<int>(m_fields.size()); }
    const char *getFieldTag(int index) const override
    {
        return index >= 0 && index < getFieldCount() ? m_fields[static_cast<size_t>(index)].tag.c_str() : nullptr;
    }
    FieldKind getFieldKind(const char *tag) const override
    {
        const Field *field = find(tag);
        return field ? field->kind : FieldKind::None;
    }
    IFieldGroup *clone() const override { return new FakeFieldGroup(*this); }

private:
    // One struct serves every kind, and kind tells which of text, number and list has meaning.
    struct Field
    {
        std::string tag;
        FieldKind kind = FieldKind::None;
        std::string text;
        double number = 0;
        // Copying a Field shares this list, so the group's copy constructor has to replace it with
        // a copy of its own.
        std::shared_ptr<FakeFieldGroupList> list;
    };

    const Field *find(const char *tag) const
    {
        for (const Field &field : m_fields) {
            if (field.tag == tag)
                return &field;
        }
        return nullptr;
    }
    // Returns an emptied field for the tag, adding one if needed. Clearing it first drops the
    // text, number or list of an earlier kind. The reference holds only until the next field is
    // added or removed.
    Field &slot(const char *tag, FieldKind kind)
    {
        Field *field = const_cast<Field *>(find(tag));
        if (!field)
            field = &m_fields.emplace_back();
        *field = Field();
        field->tag = tag;
        field->kind = kind;
        return *field;
    }
    void remove(const char *tag)
    {
        std::erase_if(m_fields, [tag](const Field &field) { return field.tag == tag; });
    }
    // A missing tag, a text and a list all read as 0; getFieldKind tells them apart from a stored
    // zero.
    double number(const char *tag) const
    {
        const Field *field = find(tag);
        return field && field->kind != FieldKind::Text && field->kind != FieldKind::GroupList ? field->number : 0;
    }

    std::string m_sessionId;
    std::vector<Field> m_fields;
};

// Owns its groups and hands out plain pointers to them, which callers must not delete. There is
// one cursor for each list, so two walks over the same list at once would disturb each other.
class FakeFieldGroupList final : public IFieldGroupList
{
public:
    FakeFieldGroupList() { ++g_liveTransportObjects; }
    // The delegated constructor does the counting, so a copy counts once. The cursor is not
    // copied, and the new list starts at its first group.
    FakeFieldGroupList(const FakeFieldGroupList &other) : FakeFieldGroupList()
    {
        for (const auto &group : other.m_groups)
            add(group.get());
    }
    ~FakeFieldGroupList() override { --g_liveTransportObjects; }

    // Stores a clone, so the caller still owns its group, and later changes to it do not reach the
    // list. Null is ignored.
    void add(const IFieldGroup *group) override
    {
        if (group)
            m_groups.emplace_back(group->clone());
    }
    IFieldGroup *first() override
    {
        m_cursor = 0;
        return next();
    }
    // Returns null at the end without moving on, so further calls keep returning null until
    // first() starts again.
    IFieldGroup *next() override { return m_cursor < m_groups.size() ? m_groups[m_cursor++].get() : nullptr; }
    int size() const override { return static_cast<int>(m_groups.size()); }
    IFieldGroup *get(int index) const override
    {
        return index >= 0 && index < size() ? m_groups[static_cast<size_t>(index)].get() : nullptr;
    }
    IFieldGroupList *clone() const override { return new FakeFieldGroupList(*this); }

private:
    std::vector<std::unique_ptr<IFieldGroup>> m_groups;
    size_t m_cursor = 0;
};

inline FakeFieldGroup::FakeFieldGroup(const FakeFieldGroup &other)
    : IFieldGroup(), m_sessionId(other.m_sessionId), m_fields(other.m_fields)
{
    // No other constructor of this class runs for a copy, so it has to count itself here, or its
    // destructor would take the count below zero.
    ++g_liveTransportObjects;
    for (Field &field : m_fields) {
        // Until this line both groups share the list; a change made through one would show in the
        // other.
        if (field.list)
            field.list = std::make_shared<FakeFieldGroupList>(*field.list);
    }
}

inline void FakeFieldGroup::setGroupList(const char *tag, const IFieldGroupList *list)
{
    if (!list)
        return remove(tag);
    // The cast relies on the list being a FakeFieldGroupList, whose clone has the same type; lists
    // of another class cannot be stored here.
    slot(tag, FieldKind::GroupList).list.reset(static_cast<FakeFieldGroupList *>(list->clone()));
}

// The group still owns the list, so the pointer ends with the field or the group.
inline IFieldGroupList *FakeFieldGroup::getGroupList(const char *tag) const
{
    const Field *field = find(tag);
    return field && field->kind == FieldKind::GroupList ? field->list.get() : nullptr;
}

/// Makes fake groups; throws GenericException on the call numbered failOnCall (from 1).
class FakeMessageFactory final : public transport::IMessageFactory
{
public:
    IFieldGroup *createMessage(const char *sessionId, const char *messageType) override
    {
        // Counting comes before the allocation, so a call that fails leaves no object behind. The
        // caller owns what is returned here and by the other two methods.
        countCall();
        auto *message = new FakeFieldGroup(sessionId ? sessionId : "");
        // The type becomes the first field of the message; a null type leaves the message without
        // that field.
        message->setString(transport::IFixDefs::FLDTAG_MSGTYPE, messageType);
        return message;
    }
    IFieldGroup *createFieldGroup() override
    {
        countCall();
        return new FakeFieldGroup;
    }
    IFieldGroupList *createFieldGroupList() override
    {
        countCall();
        return new FakeFieldGroupList;
    }

    // One count for all three kinds of object. With failOnCall at 3, two objects are made, the
    // third call throws and later calls succeed again; 0 matches no call, because the count is
    // raised before it is compared.
    int calls = 0;
    int failOnCall = 0;

private:
    void countCall()
    {
        if (++calls == failOnCall)
            throw transport::GenericException("injected failure");
    }
};

/// A logged-in trading connection "S1" on trading session "ZELQ"/"DEMO" that hands out
/// request ids R1, R2, ... (from any thread); requestIdFailure makes createRequestID fail.
class FakeUserSession final : public transport::IUserSession
{
public:
    // Separates a null result from an exception, and an exception with a message from one with an
    // empty message, since callers may handle each differently.
    enum class RequestIdFailure { None, Null, Throw, ThrowWithoutText };

    // The connection is not counted: the fixture or test that holds it decides how long it lives,
    // and release never deletes it.
    int addRef() override { return 1; }
    int release() override { return 1; }

    const char *getSessionID() override { return "S1"; }
    // The descriptor is lent without an added reference, so the caller must not release it.
    transport::TradingSessionDesc *getTradingSession() override { return m_desc.get(); }
    void selectTradingSession(transport::TradingSessionDesc *) override {}
    transport::TradingSessionDesc *getTradingSessionDesc() override { return m_desc.get(); }
    bool loadStationDescriptor() override { return true; }
    const char *getLoginProperty(const char *) override { return nullptr; }
    // Points to a single null, which reads as an array that ends at once.
    transport::TradingSessionDesc **getTradingSessionDescs() override { return &m_noDescs; }
    bool open(const char *) override { return true; }
    bool openWithSession(const char *, const char *, const char *, int) override { return true; }
    void subscribeMessageListener(transport::IUserMessageListener *) override {}
    void unsubscribeMessageListener(transport::IUserMessageListener *) override {}
    void subscribeStatusListener(transport::IUserSessionStatusListener *) override {}
    void unsubscribeStatusListener(transport::IUserSessionStatusListener *) override {}
    // The message is not freed here, so it stays with the sender unless onSend takes it over. An
    // exception from onSend passes through to the sender.
    bool sendMessage(IFieldGroup *message) override { return onSend ? onSend(message) : true; }
    char *createRequestID() override
    {
        if (requestIdFailure == RequestIdFailure::Throw)
            throw transport::GenericException("no request id");
        if (requestIdFailure == RequestIdFailure::ThrowWithoutText)
            throw transport::GenericException("");
        if (requestIdFailure == RequestIdFailure::Null)
            return nullptr;
        // Counted only after the failure cases, so a failed call owes no release.
        ++outstandingRequestIds;
        const std::string id = "R" + std::to_string(++m_lastRequestId);
        // The text is allocated with new[] to match the delete[] in releaseRequestID, which is how
        // each id must be given back.
        char *text = new char[id.size() + 1];
        std::memcpy(text, id.c_str(), id.size() + 1);
        return text;
    }
    void releaseRequestID(char *requestId) override
    {
        // Null is counted down too, so pass only ids that createRequestID handed out, or the check
        // after the test fails.
        --outstandingRequestIds;
        delete[] requestId;
    }
    void close() override {}
    void prepareClose(bool) override {}
    int getUserKind() override { return userKind; }
    int getUserID() override { return userId; }
    void excludeChannels(int) override {}
    transport::IMessageFactory *getMessageFactory() override { return &factory; }
    const char *getSessionProperty(const char *name) override
    {
        // The returned text belongs to the map, so it must not be used after the test changes that
        // entry.
        const auto found = sessionProperties.find(name ? name : "");
        return found == sessionProperties.end() ? nullptr : found->second.c_str();
    }
    const char *getProperty(const char *) override { return nullptr; }
    const char *getExtraLoginData(const char *code, std::size_t *) override
    {
        const auto found = extraLoginData.find(code ? code : "");
        return found == extraLoginData.end() ? nullptr : found->second.c_str();
    }
    void relogin() override { ++relogins; }
    bool isTokenSupported() override { return tokenSupported; }

    FakeMessageFactory factory;
    bool tokenSupported = false;
    std::atomic<int> relogins{0};
    /// What sending does (it may throw); without it every message is accepted.
    std::function<bool(IFieldGroup *)> onSend;
    RequestIdFailure requestIdFailure = RequestIdFailure::None;
    std::atomic<int> outstandingRequestIds{0};
    int userId = 0;
    std::map<std::string, std::string> sessionProperties;
    std::map<std::string, std::string> extraLoginData; // command code -> login result
    int userKind = 0;

private:
    Ref<transport::TradingSessionDesc> m_desc =
        makeRef<transport::TradingSessionDesc>("ZELQ", "DEMO", "Demo", "Demo trading", false);
    transport::TradingSessionDesc *m_noDescs = nullptr;
    // Atomic, so that threads asking at the same moment get different numbers; the first id is R1.
    std::atomic<int> m_lastRequestId{0};
};

/// A fixture with one fake connection that checks, after each test, that every group,
/// list, message and request id made during the test was given back.
class FakeTransportTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone but before the fixture's members are destroyed. A
    // message kept in a member of a derived fixture therefore still counts as alive, and must be
    // released before this point.
    void TearDown() override
    {
        EXPECT_EQ(g_liveTransportObjects, 0) << "every group, list and message was freed";
        EXPECT_EQ(connection.outstandingRequestIds, 0) << "every request id was released";
    }

    FakeUserSession connection;
};

} // namespace ztg::fake
