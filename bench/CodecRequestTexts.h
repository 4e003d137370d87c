#pragma once
// The texts of the codec benchmark's request, the same on both sides: made while the
// message is built, or read from a table made beforehand, as a caller that already holds
// its values (and has its tags as constants) reads them. Plain C++14: QuickFIX's side
// includes it too.
#include <algorithm>
#include <string>
#include <vector>

namespace codec_texts {

constexpr int kFirstTag = 9100;

/// Each text made anew when the builder asks for it.
struct Made
{
    std::string tag(int i) const { return std::to_string(kFirstTag + i); }
    std::string value(int i) const { return "value-" + std::to_string(i * 7919); }
    std::string paramName(int g) const { return "Param" + std::to_string(g); }
};

/// The same texts, made once.
class Table
{
public:
    Table(int fields, int groups)
    {
        const Made made;
        for (int i = 0; i < std::max(fields, groups); ++i) {
            m_tags.push_back(made.tag(i));
            m_values.push_back(made.value(i));
        }
        for (int g = 0; g < groups; ++g)
            m_paramNames.push_back(made.paramName(g));
    }

    const std::string &tag(int i) const { return m_tags[static_cast<size_t>(i)]; }
    const std::string &value(int i) const { return m_values[static_cast<size_t>(i)]; }
    const std::string &paramName(int g) const { return m_paramNames[static_cast<size_t>(g)]; }

private:
    std::vector<std::string> m_tags, m_values, m_paramNames;
};

} // namespace codec_texts
