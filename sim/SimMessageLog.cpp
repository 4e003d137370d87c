/*
 * Turns received field groups into "tag=value" text and keeps messages and raw bytes for a test to
 * read back. Rendering walks nested lists by recursion: render calls renderValue for each field,
 * which calls renderGroup for each group of a list, which calls render again. Rendering takes no
 * lock; the storing and reading methods share one mutex, and messages() hands out a copy that
 * later additions leave unchanged.
 */
#include "SimMessageLog.h"

#include <sstream>

namespace ztg::sim {
namespace {

constexpr size_t kMaxLoggedBytes = 4 * 1024 * 1024;

// Declared early because renderGroup and renderValue call each other through render.
std::string renderValue(const transport::FieldGroup::Value &value);

std::string renderGroup(const transport::FieldGroup &group)
{
    std::string text = "{";
    bool first = true;
    for (const std::string &field : SimMessageLog::render(group)) {
        text.append(first ? "" : ",").append(field);
        first = false;
    }
    return text + "}";
}

std::string renderValue(const transport::FieldGroup::Value &value)
{
    using transport::FieldKind;
    switch (value.kind()) {
    case FieldKind::Text:
        return std::string(value.as<transport::FieldText>()->view());
    case FieldKind::Int:
        return std::to_string(*value.as<int32_t>());
    case FieldKind::Int64:
        return std::to_string(*value.as<int64_t>());
    case FieldKind::Double: {
        std::ostringstream out;
        // The default stream precision keeps six significant digits: 1234567.5 reads 1.23457e+06,
        // so a test must compare with the rounded text.
        out << *value.as<double>();
        return out.str();
    }
    case FieldKind::GroupList: {
        std::string text = "[";
        bool first = true;
        for (const transport::FieldGroup &group : value.list()->groups()) {
            text.append(first ? "" : ",").append(renderGroup(group));
            first = false;
        }
        return text + "]";
    }
    case FieldKind::None:
        break;
    }
    return "";
}

} // namespace

std::vector<std::string> SimMessageLog::render(const transport::FieldGroup &group)
{
    std::vector<std::string> fields;
    for (const auto &field : group.fields())
        fields.push_back(std::string(field.tag.view()).append("=").append(renderValue(field.value)));
    return fields;
}

void SimMessageLog::add(SimLoggedMessage entry)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back(std::move(entry));
}

void SimMessageLog::addBytes(const uint8_t *data, size_t size)
{
    std::lock_guard lock(m_mutex);
    // A block that would pass the limit is dropped whole, not cut; a smaller one after it may
    // still fit.
    if (m_bytes.size() + size <= kMaxLoggedBytes)
        m_bytes.append(reinterpret_cast<const char *>(data), size);
}

std::vector<SimLoggedMessage> SimMessageLog::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

bool SimMessageLog::bytesContain(const std::string &bytes) const
{
    std::lock_guard lock(m_mutex);
    return m_bytes.find(bytes) != std::string::npos;
}

void SimMessageLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_bytes.clear();
}

} // namespace ztg::sim
