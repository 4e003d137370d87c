/*
 * Runs a whole document through a fresh expat parser in one call and forwards its start tags to
 * the caller's handler. The callbacks share a ParseState on the stack of Parse; a document type or
 * entity declaration sets its refused flag and stops the parser, and Parse then turns the flag or
 * expat's status into the result and error text.
 */
#include "common/xml/XmlParser.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace ztg {
namespace {

struct ParserFreer
{
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

struct ParseState
{
    XML_Parser parser = nullptr;
    IXmlParserHandler *handler = nullptr;
    bool refused = false;
};

// The flag is what lets Parse tell this stop from a syntax error; XML_FALSE makes the stop final,
// not resumable.
void refuse(ParseState &state)
{
    state.refused = true;
    XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL onStartElement(void *userData, const XML_Char *name, const XML_Char **attributes)
{
    auto &state = *static_cast<ParseState *>(userData);
    // Expat may still deliver some callbacks after a stop, so a refused document's later tags are
    // dropped here.
    if (!state.refused)
        state.handler->startElement(name, attributes);
}

void XMLCALL onDoctype(void *userData, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    refuse(*static_cast<ParseState *>(userData));
}

void XMLCALL onEntityDeclaration(void *userData, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *)
{
    refuse(*static_cast<ParseState *>(userData));
}

} // namespace

bool XmlParser::Parse(const char *text, std::size_t length, IXmlParserHandler *handler, ErrorText &error)
{
    if (!text || !handler) {
        error = "No XML document";
        return false;
    }
    // XML_Parse takes an int length: 2147483647 bytes pass, one more is refused instead of being
    // cut by the cast below.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        error = "The XML document is too long";
        return false;
    }
    // The encoding given here overrides the one the document declares.
    const std::unique_ptr<XML_ParserStruct, ParserFreer> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        error = "No XML parser";
        return false;
    }
    ParseState state{parser.get(), handler, false};
    XML_SetUserData(parser.get(), &state);
    XML_SetStartElementHandler(parser.get(), onStartElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // XML_TRUE marks the text as complete, so a truncated document fails, as does one of length 0.
    const XML_Status status = XML_Parse(parser.get(), text, static_cast<int>(length), XML_TRUE);
    // Checked before the status, which would only report an aborted parse.
    if (state.refused) {
        error = "An XML document from the server must not declare a document type";
        return false;
    }
    if (status != XML_STATUS_OK) {
        error = "Not a well-formed XML document: ";
        error += XML_ErrorString(XML_GetErrorCode(parser.get()));
        return false;
    }
    return true;
}

bool XmlParser::Parse(const char *text, std::size_t length, IXmlParserHandler *handler)
{
    ErrorText ignored;
    return Parse(text, length, handler, ignored);
}

} // namespace ztg
