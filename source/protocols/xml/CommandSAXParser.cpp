/*
 * Turns each matching start tag of a properties document into a pair in the caller's list.
 */
#include "protocols/xml/CommandSAXParser.h"

#include "protocols/xml/XmlFieldTable.h"

#include <cstring>

namespace ztg {

void CommandSAXParser::startElement(const char *name, const char **attributes)
{
    if (!name || std::strcmp(name, "Prop") != 0)
        return;
    xml::appendNameValuePair(attributes, m_target);
}

} // namespace ztg
