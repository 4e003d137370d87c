#pragma once
// Helpers for the HTML bodies of server messages. Any thread; no state.
#include "ZTGExport.h"

#include <string>

class ZTG_API CZTGHtmlContentUtils
{
public:
    /// The html with every quoted "href" and "src" value that begins with "/" or "\"
    /// rewritten to start with basePath (given a final "/" when it has no separator at its
    /// end) in place of that character. Other values, and attributes it cannot parse,
    /// stay as they are. A null argument counts as "".
    static std::string replaceRelativePathWithAbsolute(const char *html, const char *basePath);
};
