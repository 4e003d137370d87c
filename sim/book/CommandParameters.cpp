#include "book/CommandParameters.h"

#include "book/BookRefusals.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace ztg::sim {

const DecodedParameter *CommandParameters::find(const char *name) const
{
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
    if (value.find_first_of(";\n") != std::string::npos) {
        refuse(refusalText(Refusal::UnsafeText, {name}));
        return {};
    }
    return value;
}

namespace {

/// The whole text as a T, or none (a partial, out-of-range or non-finite value).
template <class T>
std::optional<T> parseWhole(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    if constexpr (std::is_floating_point_v<T>) {
        const double value = std::strtod(begin, &end);
        if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            return std::nullopt;
        return value;
    } else {
        const long value = std::strtol(begin, &end, 10);
        if (end == begin || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        return static_cast<T>(value);
    }
}

} // namespace

template <class T>
std::optional<T> CommandParameters::parsed(const char *name)
{
    const DecodedParameter *parameter = find(name);
    if (!parameter)
        return std::nullopt;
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
