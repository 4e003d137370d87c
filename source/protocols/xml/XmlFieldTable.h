#pragma once
// How the XML handlers fill a record from the attributes of one start tag: a table of
// attribute names, each with the record field it writes and the conversion. Numbers are
// read as strtod reads them in the "C" locale, whatever locale the host has set;
// integers as atoi reads them. An attribute that is not in the table is ignored; a field
// without its attribute keeps the record's initial value.
// Pure functions over constant tables: any thread.
#include "common/DigitTimestamp.h"
#include "platform/CLocale.h"
#include "protocols/messages/TextLookup.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace ztg::xml {

template <class Record>
struct XmlField
{
    std::string_view attribute;
    void (*assign)(Record &record, const char *value);
};

template <class Record, std::string Record::*Field>
void asText(Record &record, const char *value)
{
    record.*Field = value;
}

template <class Record, double Record::*Field>
void asNumber(Record &record, const char *value)
{
    record.*Field = platform::textToDouble(value);
}

template <class Record, int32_t Record::*Field>
void asInteger(Record &record, const char *value)
{
    record.*Field = std::atoi(value);
}

template <class Record, double Record::*Field>
void asDigitTimestamp(Record &record, const char *value)
{
    record.*Field = parseDigitTimestamp(value);
}

/// Attribute names match exactly; an attribute given twice takes the later value.
template <class Record>
void applyExactNames(std::span<const XmlField<Record>> fields, const char **attributes, Record &record)
{
    for (const char **pair = attributes; pair && pair[0] && pair[1]; pair += 2)
        for (const XmlField<Record> &field : fields)
            if (field.attribute == pair[0]) {
                field.assign(record, pair[1]);
                break;
            }
}

/// The value of the first attribute whose name matches without regard to letter case, or
/// null.
inline const char *findAttributeNoCase(const char **attributes, std::string_view name)
{
    for (const char **pair = attributes; pair && pair[0] && pair[1]; pair += 2)
        if (equalsNoCase(pair[0], name))
            return pair[1];
    return nullptr;
}

/// Appends the values of the first "name" and "value" attributes (letter case ignored)
/// when the tag has both.
template <class Pairs>
void appendNameValuePair(const char **attributes, Pairs &target)
{
    const char *name = findAttributeNoCase(attributes, "name");
    const char *value = findAttributeNoCase(attributes, "value");
    if (name && value)
        target.emplace_back(name, value);
}

/// Attribute names match without regard to letter case; for each field the first
/// attribute of its name counts.
template <class Record>
void applyNamesNoCase(std::span<const XmlField<Record>> fields, const char **attributes, Record &record)
{
    for (const XmlField<Record> &field : fields)
        if (const char *value = findAttributeNoCase(attributes, field.attribute))
            field.assign(record, value);
}

} // namespace ztg::xml
