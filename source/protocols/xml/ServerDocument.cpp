/*
 * Runs one text through the caller's handler, returning failure as false and logging it when the
 * gate is open. The length comes from strlen, so a zero byte ends the document.
 */
#include "protocols/xml/ServerDocument.h"

#include "common/Logging.h"
#include "common/xml/XmlParser.h"

#include <cstring>
#include <string>

namespace ztg::xml {

bool parseServerDocument(const char *what, const char *text, IXmlParserHandler &handler)
{
    const char *document = text ? text : "";
    ErrorText error;
    if (XmlParser::Parse(document, std::strlen(document), &handler, error))
        return true;
    if (logGateOpen(0)) {
        std::string line = "The server's ";
        line += what;
        line += " was not read completely: ";
        line += error;
        writeLogRecord(LogChannel::Common, kErrorLogLevel, line);
    }
    return false;
}

} // namespace ztg::xml
