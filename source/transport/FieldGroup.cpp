#include "transport/FieldGroup.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstring>
#include <limits>

namespace ztg::transport {
namespace {

const std::string &emptySessionId()
{
    static const std::string empty;
    return empty;
}

template <class T>
bool inRange(double value)
{
    return std::isfinite(value) && value >= static_cast<double>(std::numeric_limits<T>::min()) &&
           value < -static_cast<double>(std::numeric_limits<T>::min());
}

// A numeric field read as T: integers convert, a double converts when T holds it; text,
// lists and absent fields read as 0.
template <class T>
T numberAs(const FieldGroup::Field *field)
{
    if (!field)
        return 0;
    if (const auto *v = std::get_if<double>(&field->value)) {
        if constexpr (std::is_floating_point_v<T>)
            return *v;
        else
            return inRange<T>(*v) ? static_cast<T>(*v) : 0;
    }
    int64_t whole = 0;
    if (const auto *v = std::get_if<int32_t>(&field->value))
        whole = *v;
    else if (const auto *v = std::get_if<int64_t>(&field->value))
        whole = *v;
    else
        return 0;
    if constexpr (std::is_integral_v<T>)
        if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max())
            return 0;
    return static_cast<T>(whole);
}

FieldGroup::Value copyValue(const FieldGroup::Value &value)
{
    switch (static_cast<FieldKind>(value.index())) {
    case FieldKind::Text:
        return std::get<FieldText>(value);
    case FieldKind::Int:
        return std::get<int32_t>(value);
    case FieldKind::Int64:
        return std::get<int64_t>(value);
    case FieldKind::Double:
        return std::get<double>(value);
    case FieldKind::GroupList:
        return std::make_unique<FieldGroupList>(*std::get<std::unique_ptr<FieldGroupList>>(value));
    case FieldKind::None:
        break;
    }
    return std::monostate{};
}

} // namespace

FieldGroup::FieldGroup(std::shared_ptr<const std::string> sessionId)
    : m_sessionId(std::move(sessionId))
{
}

FieldGroup::FieldGroup(const FieldGroup &other) : m_sessionId(other.m_sessionId)
{
    m_fields.reserve(other.m_fields.size());
    for (const Field &field : other.m_fields)
        m_fields.push_back(Field{field.tag, copyValue(field.value)});
}

FieldGroup &FieldGroup::operator=(const FieldGroup &other)
{
    if (this != &other) {
        FieldGroup copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FieldGroup::~FieldGroup() = default;

const FieldGroup::Field *FieldGroup::find(std::string_view tag) const
{
    for (const Field &field : m_fields)
        if (field.tag == tag)
            return &field;
    return nullptr;
}

void FieldGroup::removeField(std::string_view tag)
{
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(), [&](const Field &f) { return f.tag == tag; }),
                   m_fields.end());
}

FieldGroup::Field *FieldGroup::findMutable(std::string_view tag)
{
    return const_cast<Field *>(find(tag));
}

void FieldGroup::set(const char *tag, Value value)
{
    if (!tag)
        return;
    if (Field *field = findMutable(tag))
        field->value = std::move(value);
    else
        appendField(tag, std::move(value));
}

FieldGroup::Field &FieldGroup::appendField(std::string_view tag, Value value)
{
    // A group being built grows from four fields, not one at a time.
    constexpr size_t kFirstBuildCapacity = 4;
    if (m_fields.capacity() == 0)
        m_fields.reserve(kFirstBuildCapacity);
    // Built in place: a moved small string would be copied a second time.
    Field &field = m_fields.emplace_back();
    field.tag.assign(tag.data(), tag.size());
    field.value = std::move(value);
    return field;
}

void FieldGroup::setSessionId(std::shared_ptr<const std::string> sessionId)
{
    m_sessionId = std::move(sessionId);
}

void FieldGroup::setGroupList(const char *tag, const IFieldGroupList *list)
{
    if (!tag)
        return;
    if (!list) {
        removeField(tag);
        return;
    }
    if (const FieldGroupList *ours = asFieldGroupList(list))
        set(tag, std::make_unique<FieldGroupList>(*ours));
}

void FieldGroup::setGroupList(std::string_view tag, std::unique_ptr<FieldGroupList> list)
{
    if (Field *field = findMutable(tag))
        field->value = std::move(list);
    else
        appendField(tag, std::move(list));
}

void FieldGroup::setString(const char *tag, const char *text)
{
    if (!tag)
        return;
    if (!text) {
        removeField(tag);
        return;
    }
    set(tag, FieldText(text));
}

const char *FieldGroup::getString(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    if (!field)
        return nullptr;
    const auto *text = std::get_if<FieldText>(&field->value);
    return text ? text->c_str() : nullptr;
}

IFieldGroupList *FieldGroup::getGroupList(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    if (!field)
        return nullptr;
    const auto *list = std::get_if<std::unique_ptr<FieldGroupList>>(&field->value);
    return list ? list->get() : nullptr;
}

void FieldGroup::setInt64(const char *tag, int64_t value) { set(tag, value); }
void FieldGroup::setInt(const char *tag, int value) { set(tag, static_cast<int32_t>(value)); }
void FieldGroup::setDouble(const char *tag, double value) { set(tag, value); }

int64_t FieldGroup::getInt64(const char *tag) const { return numberAs<int64_t>(tag ? find(tag) : nullptr); }

int FieldGroup::getInt(const char *tag) const { return numberAs<int32_t>(tag ? find(tag) : nullptr); }

double FieldGroup::getDouble(const char *tag) const { return numberAs<double>(tag ? find(tag) : nullptr); }

const char *FieldGroup::getSessionID() const
{
    return (m_sessionId ? *m_sessionId : emptySessionId()).c_str();
}

int FieldGroup::getFieldCount() const { return static_cast<int>(m_fields.size()); }

const char *FieldGroup::getFieldTag(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size())
        return nullptr;
    return m_fields[static_cast<size_t>(index)].tag.c_str();
}

FieldKind FieldGroup::getFieldKind(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    return field ? static_cast<FieldKind>(field->value.index()) : FieldKind::None;
}

IFieldGroup *FieldGroup::clone() const { return std::make_unique<FieldGroup>(*this).release(); }

bool FieldGroup::sameContent(const FieldGroup &other) const
{
    if (m_fields.size() != other.m_fields.size())
        return false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field &a = m_fields[i];
        const Field &b = other.m_fields[i];
        if (a.tag != b.tag || a.value.index() != b.value.index())
            return false;
        if (const auto *list = std::get_if<std::unique_ptr<FieldGroupList>>(&a.value)) {
            if (!(*list)->sameContent(*std::get<std::unique_ptr<FieldGroupList>>(b.value)))
                return false;
        } else if (const auto *d = std::get_if<double>(&a.value)) {
            // Bitwise, so that NaN equals NaN and -0.0 differs from 0.0.
            const double e = std::get<double>(b.value);
            if (std::memcmp(d, &e, sizeof e) != 0)
                return false;
        } else if (a.value != b.value) {
            return false;
        }
    }
    return true;
}

FieldGroupList::FieldGroupList(const FieldGroupList &other) : m_groups(other.m_groups) {}

void FieldGroupList::add(const IFieldGroup *group)
{
    if (const FieldGroup *ours = asFieldGroup(group))
        m_groups.push_back(*ours);
}

IFieldGroup *FieldGroupList::first()
{
    m_cursor = 0;
    return next();
}

IFieldGroup *FieldGroupList::next()
{
    if (m_cursor >= m_groups.size())
        return nullptr;
    return &m_groups[m_cursor++];
}

int FieldGroupList::size() const { return static_cast<int>(m_groups.size()); }

IFieldGroup *FieldGroupList::get(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_groups.size())
        return nullptr;
    return &m_groups[static_cast<size_t>(index)];
}

IFieldGroupList *FieldGroupList::clone() const
{
    return std::make_unique<FieldGroupList>(*this).release();
}

FieldGroup &FieldGroupList::appendGroup() { return m_groups.emplace_back(); }

bool FieldGroupList::sameContent(const FieldGroupList &other) const
{
    if (m_groups.size() != other.m_groups.size())
        return false;
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (!m_groups[i].sameContent(other.m_groups[i]))
            return false;
    return true;
}

const FieldGroup *asFieldGroup(const IFieldGroup *group)
{
    return dynamic_cast<const FieldGroup *>(group);
}

const FieldGroupList *asFieldGroupList(const IFieldGroupList *list)
{
    return dynamic_cast<const FieldGroupList *>(list);
}

} // namespace ztg::transport
