#pragma once
// The text of one record, built by appending: texts as they are, integers in decimal,
// doubles in the general form with six significant digits (as a stream writes them),
// and appendFixed for the "%f" form. Numbers never depend on a locale, so records look
// the same whatever locale the host set. One record per object, on one thread.
#include "ZTGTypes.h"

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace ztg {

inline constexpr std::string_view kLogIndent = "     ";
inline constexpr std::string_view kLogChildIndent = "          ";

class RecordText
{
public:
    RecordText() { m_text.reserve(256); }

    RecordText &operator<<(std::string_view piece)
    {
        m_text.append(piece);
        return *this;
    }
    RecordText &operator<<(const char *piece) { return *this << std::string_view(piece ? piece : ""); }
    RecordText &operator<<(const std::string &piece) { return *this << std::string_view(piece); }
    RecordText &operator<<(char c)
    {
        m_text.push_back(c);
        return *this;
    }
    template <class Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, char> && !std::is_same_v<Integer, bool>)
    RecordText &operator<<(Integer value)
    {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        return *this << std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
    }
    RecordText &operator<<(double value);
    /// value as "%f" writes it (six decimals), in full whatever its size.
    RecordText &appendFixed(double value);

    const std::string &str() const { return m_text; }

private:
    std::string m_text;
};

/// The OLE date as month/day/year hour:minute:second'milliseconds, unpadded.
void appendMonthFirstDateTime(RecordText &text, DATE date);
/// The OLE date as hour:minute:second'milliseconds day.month.year, unpadded.
void appendTimeFirstDateTime(RecordText &text, DATE date);

} // namespace ztg
