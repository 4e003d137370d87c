#pragma once
// The parameters of one received order command, read by wire name, with the first
// refusal met while reading them (a number that is not one, a text the rows cannot carry,
// or whatever the book found wrong). Used on one thread.
#include "RequestDecoding.h"

#include <optional>
#include <string>
#include <vector>

namespace ztg::sim {

class CommandParameters
{
public:
    explicit CommandParameters(const std::vector<DecodedParameter> &parameters) : m_parameters(parameters) {}

    bool has(const char *name) const;
    /// The value ("" when absent).
    std::string text(const char *name) const;
    /// A value that a table row carries: one with ';' or a line feed is refused.
    std::string rowText(const char *name);
    /// The whole value as a finite number; absent gives none, malformed gives none and a refusal.
    std::optional<double> number(const char *name);
    /// The whole value as a decimal integer; as number otherwise.
    std::optional<int> whole(const char *name);

    /// Keeps the first refusal.
    void refuse(const std::string &text);
    bool refused() const { return !m_refusal.empty(); }
    const std::string &refusal() const { return m_refusal; }

private:
    const DecodedParameter *find(const char *name) const;
    template <class T>
    std::optional<T> parsed(const char *name);

    const std::vector<DecodedParameter> &m_parameters;
    std::string m_refusal;
};

} // namespace ztg::sim
