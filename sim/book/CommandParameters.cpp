/*
 * Finds a command's parameters by exact name and turns their text into numbers, keeping the first
 * refusal for the caller to check after reading; the parameter list is held by reference and must
 * outlive the reader.
 */
#include "book/CommandParameters.h"

#include "book/BookRefusals.h"
#include "book/WholeValue.h"

namespace ztg::sim {

const DecodedParameter *CommandParameters::find(const char *name) const
{
    // If a name was sent twice, the first one counts.
    for (const DecodedParameter &parameter : m_parameters)
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}

bool CommandParameters::has(const char *name) const { return find(name) != nullptr; }

std::string CommandParameters::text(const char *name) const
{
    const DecodedParameter *parameter = find(name);
    return parameter ? parameter->value : std::string();
}

std::string CommandParameters::rowText(const char *name)
{
    std::string value = text(name);
    // Either character would split the row that later carries the value.
    if (value.find_first_of(";\n") != std::string::npos) {
        refuse(refusalText(Refusal::UnsafeText, {name}));
        return {};
    }
    return value;
}


template <class T>
std::optional<T> CommandParameters::parsed(const char *name)
{
    const DecodedParameter *parameter = find(name);
    if (!parameter)
        return std::nullopt;
    // The refusal tells a malformed value from an absent one, as both return none.
    std::optional<T> value = parseWhole<T>(parameter->value);
    if (!value)
        refuse(refusalText(Refusal::NotANumber, {name, parameter->value}));
    return value;
}

std::optional<double> CommandParameters::number(const char *name) { return parsed<double>(name); }

std::optional<int> CommandParameters::whole(const char *name) { return parsed<int>(name); }

void CommandParameters::refuse(const std::string &text)
{
    if (m_refusal.empty())
        m_refusal = text;
}

} // namespace ztg::sim
