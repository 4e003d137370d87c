#pragma once
// The records of a positional answer: one per result-set row (row 0 included), each the
// texts of its first `width` columns; missing columns read as "" or 0. Numbers are read
// from the text as the table parsers read them (C locale; a text that does not convert
// gives 0). Filled on one thread, then read-only.
#include "records/parsers/FieldConversions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ztg {

class PositionalRecords
{
public:
    explicit PositionalRecords(std::size_t width) : m_width(width) {}

    std::size_t size() const { return m_records.size(); }
    /// Starts the next record, all its fields empty.
    void addRecord() { m_records.emplace_back(m_width); }
    /// Sets a field of the last record; columns past the width are ignored.
    void setField(std::size_t column, const char *text)
    {
        if (!m_records.empty() && column < m_width)
            m_records.back()[column] = text ? text : "";
    }

    /// Null for a record or field outside the answer.
    const char *text(int index, std::size_t field) const
    {
        return inRange(index) && field < m_width ? m_records[index][field].c_str() : nullptr;
    }
    double number(int index, std::size_t field) const
    {
        const char *value = text(index, field);
        return value ? fieldToNumber(value) : 0.0;
    }
    int32_t integer(int index, std::size_t field) const
    {
        const char *value = text(index, field);
        return value ? fieldToInteger(value) : 0;
    }

private:
    bool inRange(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_records.size(); }

    const std::size_t m_width;
    std::vector<std::vector<std::string>> m_records;
};

} // namespace ztg
