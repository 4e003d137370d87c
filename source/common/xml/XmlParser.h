#pragma once
// The XML reading of the XML protocols: a thin SAX facade over expat. Documents come from
// the server, so a document type declaration (and with it every entity declaration) is
// refused before anything it declares can be expanded; the predefined entities and
// character references are read as usual.
// Threads: any thread; each call uses a parser of its own.
#include "common/ErrorText.h"
#include "common/xml/IXmlParserHandler.h"

#include <cstddef>

namespace ztg {

class XmlParser
{
public:
    /// Reports every start tag of the first length bytes of text to handler, in order.
    /// True when the whole text is a well-formed document; false for a malformed,
    /// truncated or refused one (the start tags before the fault have been reported),
    /// with the reason in error. A null text or handler is refused.
    static bool Parse(const char *text, std::size_t length, IXmlParserHandler *handler, ErrorText &error);
    /// As above, the reason dropped.
    static bool Parse(const char *text, std::size_t length, IXmlParserHandler *handler);
};

} // namespace ztg
