/*
 * Turns a refusal code and its arguments into the text sent back, by finding the code's template
 * and filling in its placeholders.
 */
#include "book/BookRefusals.h"

#include <vector>

namespace ztg::sim {

std::string refusalText(Refusal refusal, std::initializer_list<std::string> arguments)
{
    std::string_view format;
    for (const RefusalText &entry : kRefusalTexts)
        if (entry.refusal == refusal)
            format = entry.text;
    const std::vector<std::string> values(arguments);
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            // A placeholder without an argument vanishes; "%1" reads values[0], and a '%' not
            // followed by 1 to 9 is copied as it stands.
            if (index < values.size())
                text += values[index];
            ++i;
            continue;
        }
        text += format[i];
    }
    return text;
}

} // namespace ztg::sim
