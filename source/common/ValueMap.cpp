/*
 * Stores typed parameter values by id and an ordered list of child maps, which together form a
 * tree. The setters wrap their argument in a Value and pass it to put, so a later set replaces
 * both the type and the content of an earlier one. Readers fetch a Value with getValue and turn it
 * into text with toString, which may write into that stored Value.
 */
#include "common/ValueMap.h"

#include <charconv>
#include <iterator>

namespace ztg {

ValueMap::Value ValueMap::Value::ofString(const char *text)
{
    Value value(String);
    value.m_string = text;
    return value;
}

ValueMap::Value ValueMap::Value::ofDouble(double number)
{
    Value value(Double);
    value.m_double = number;
    return value;
}

ValueMap::Value ValueMap::Value::ofInt(int number)
{
    Value value(Integer);
    value.m_int = number;
    return value;
}

ValueMap::Value ValueMap::Value::ofBoolean(bool flag)
{
    Value value(Boolean);
    value.m_bool = flag;
    return value;
}

ValueMap::Value::Value(const Value &other) : m_type(other.m_type)
{
    switch (m_type) {
    case Boolean: m_bool = other.m_bool; break;
    case String: m_string = other.m_string; break;
    case Integer: m_int = other.m_int; break;
    case Double: m_double = other.m_double; break;
    }
}

ValueMap::Value &ValueMap::Value::operator=(const Value &other)
{
    // The temporary is an rvalue, so this picks the move assignment and does not recurse. Fields
    // that the copy constructor skips arrive as their defaults.
    if (this != &other)
        *this = Value(other);
    return *this;
}

const char *ValueMap::Value::toString()
{
    // to_chars never looks at the locale; the largest double needs 309 digits before the
    // point in fixed notation.
    char text[400];
    std::to_chars_result written{};
    switch (m_type) {
    case Boolean: return m_bool ? "true" : "false";
    case String: return m_string.c_str();
    case Integer: written = std::to_chars(std::begin(text), std::end(text), m_int); break;
    case Double:
        // Six decimals turn 1.5 into "1.500000". The longest result is a sign, 309 digits, the
        // point and 6 decimals, 317 characters, so the buffer suffices.
        written = std::to_chars(std::begin(text), std::end(text), m_double, std::chars_format::fixed, 6);
        break;
    default: return "";
    }
    m_string.assign(text, written.ptr);
    return m_string.c_str();
}

ValueMap *ValueMap::fromInterface(IZTGValueMap *map) { return dynamic_cast<ValueMap *>(map); }

void ValueMap::put(int parameterId, Value value) { m_values.insert_or_assign(parameterId, std::move(value)); }

void ValueMap::setString(int parameterId, const char *text)
{
    // A null text removes the entry and so never reaches ofString, where assigning null to a
    // std::string is undefined.
    if (!text) {
        m_values.erase(parameterId);
        return;
    }
    put(parameterId, Value::ofString(text));
}

void ValueMap::setDouble(int parameterId, double value) { put(parameterId, Value::ofDouble(value)); }
void ValueMap::setInt(int parameterId, int value) { put(parameterId, Value::ofInt(value)); }
void ValueMap::setBoolean(int parameterId, bool value) { put(parameterId, Value::ofBoolean(value)); }

IZTGValueMap *ValueMap::clone()
{
    Ref<ValueMap> copy = makeRef<ValueMap>();
    copy->m_values = m_values;
    copy->m_children.reserve(m_children.size());
    // Each child is cloned recursively, so the copy shares no child map with the original.
    for (const Ref<ValueMap> &child : m_children)
        copy->m_children.push_back(Ref<ValueMap>::adopt(static_cast<ValueMap *>(child->clone())));
    return copy.detach();
}

void ValueMap::clear()
{
    // Moved out first: a child's destruction then never runs inside our own vector.
    std::vector<Ref<ValueMap>> children;
    children.swap(m_children);
}

int ValueMap::getChildrenCount() { return static_cast<int>(m_children.size()); }

IZTGValueMap *ValueMap::getChild(int index)
{
    // Unlike getChildMap, this adds a reference, which the caller must release.
    ValueMap *child = getChildMap(index);
    if (child)
        child->addRef();
    return child;
}

void ValueMap::appendChild(IZTGValueMap *child)
{
    if (ValueMap *own = fromInterface(child))
        m_children.push_back(Ref<ValueMap>::share(own));
}

ValueMap::Value *ValueMap::getValue(int parameterId)
{
    // Map nodes keep their address through a rehash, so adding other ids leaves the returned
    // pointer valid.
    const auto found = m_values.find(parameterId);
    return found == m_values.end() ? nullptr : &found->second;
}

ValueMap *ValueMap::getChildMap(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

} // namespace ztg
