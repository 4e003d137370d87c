#pragma once
// What XmlParser::Parse reports a document to: one call per start tag, in document order.
// End tags and character data are not reported. Handlers live on the stack of the code
// that parses; the parser never owns or deletes them.
namespace ztg {

class IXmlParserHandler
{
public:
    virtual ~IXmlParserHandler() = default;
    /// name: the element's name. attributes: name, value, name, value, ..., ending with a
    /// null name. Both stay valid for the call only.
    virtual void startElement(const char *name, const char **attributes) = 0;
};

} // namespace ztg
