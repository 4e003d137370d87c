/*
 * Turns root-relative link values in HTML into values under a base path, working on the text
 * itself without parsing the markup. The public method makes the base end in a separator, then
 * runs one in-place pass over its copy for each attribute name.
 */
#include "CZTGHtmlContentUtils.h"

#include <string_view>

namespace {

constexpr std::string_view kPathAttributes[] = {"href", "src"};

bool startsWithSeparator(std::string_view value) { return !value.empty() && (value[0] == '/' || value[0] == '\\'); }

/// Rewrites every root-relative quoted value of one attribute name.
void prefixRootRelativeValues(std::string &html, std::string_view attribute, const std::string &base)
{
    std::size_t from = 0;
    for (;;) {
        // The name is found as plain text; the value is whatever lies between the next two double
        // quotes after the following equals sign.
        const std::size_t name = html.find(attribute, from);
        if (name == std::string::npos)
            return;
        const std::size_t equals = html.find('=', name + attribute.size());
        if (equals == std::string::npos)
            return;
        const std::size_t open = html.find('"', equals + 1);
        if (open == std::string::npos)
            return;
        const std::size_t close = html.find('"', open + 1);
        if (close == std::string::npos) {
            from = open + 1;
            continue;
        }
        const std::size_t valueStart = open + 1;
        from = valueStart;
        if (startsWithSeparator(std::string_view(html).substr(valueStart, close - valueStart))) {
            // Only the leading separator is replaced: with base "/app/", the value "/img/a.png"
            // becomes "/app/img/a.png".
            html.replace(valueStart, 1, base);
            // Past the inserted base: a base path holding the attribute name must not be
            // rewritten again and again.
            from = valueStart + base.size();
        }
    }
}

} // namespace

std::string CZTGHtmlContentUtils::replaceRelativePathWithAbsolute(const char *html, const char *basePath)
{
    std::string base = basePath ? basePath : "";
    // The inserted base must bring the separator that the replacement removes; a null or empty
    // base becomes "/".
    if (!startsWithSeparator(base.empty() ? std::string_view() : std::string_view(base).substr(base.size() - 1)))
        base.push_back('/');
    std::string result = html ? html : "";
    for (const std::string_view attribute : kPathAttributes)
        prefixRootRelativeValues(result, attribute, base);
    return result;
}
