#pragma once
// Parses an XML document the server sent, for the XML protocols: a document that does not
// parse, or that the parser refuses (a document type declaration), is logged with what it
// was and why, on the common logger. The start tags before the fault have reached the
// handler. Any thread.
#include "common/xml/IXmlParserHandler.h"

namespace ztg::xml {

/// True when the whole document parsed. what names the document in the log line. A null
/// text reads as empty.
bool parseServerDocument(const char *what, const char *text, IXmlParserHandler &handler);

} // namespace ztg::xml
