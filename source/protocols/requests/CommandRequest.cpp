/*
 * Stores a command's parameters in a vector searched linearly, which keeps their order, and its
 * children as counted references. Setting and removing go through findExact, while hasParam has
 * its own comparison without case. The answer type is looked up from the command code.
 */
#include "protocols/requests/CommandRequest.h"

#include "protocols/responses/CommandCodeMappings.h"

#include <algorithm>
#include <cstring>

namespace ztg {
namespace {

// Changes only a to z, so the result does not depend on the locale as toupper would.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringAsciiCase(const std::string &a, const char *b)
{
    const size_t length = std::strlen(b);
    // Equal lengths are required first, which also keeps the loop inside both texts.
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    }
    return true;
}

} // namespace

CommandRequest::CommandRequest(const char *requestID, uint32_t commandCode)
    : BaseRequest(requestID), m_commandCode(commandCode)
{
}

CommandRequest::~CommandRequest()
{
    // Children go first and in order, before the parameters and the id.
    for (Ref<IZTGRequest> &child : m_children)
        child.reset();
}

IZTGRequest *CommandRequest::getChildRequest(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    // Hands out an extra reference, which the caller must release.
    return m_children[static_cast<size_t>(index)].share();
}

std::vector<CommandRequest::Parameter>::iterator CommandRequest::findExact(const char *name)
{
    return std::find_if(m_params.begin(), m_params.end(),
                        [name](const Parameter &p) { return p.name == name; });
}

void CommandRequest::setParam(const char *name, const char *value)
{
    if (!name || !value)
        return;
    const auto found = findExact(name);
    if (found != m_params.end())
        found->value = value;
    else
        m_params.push_back({name, value});
}

void CommandRequest::removeParam(const char *name)
{
    if (!name)
        return;
    const auto found = findExact(name);
    if (found != m_params.end())
        m_params.erase(found);
}

// Looser than setParam and removeParam: after setting "Qty", hasParam("QTY") is true, yet
// removeParam("QTY") removes nothing and setParam("QTY", ...) appends a second parameter.
bool CommandRequest::hasParam(const char *name) const
{
    return name && std::any_of(m_params.begin(), m_params.end(), [name](const Parameter &p) {
               return equalsIgnoringAsciiCase(p.name, name);
           });
}

void CommandRequest::addChild(IZTGRequest *child)
{
    // Adopting adds no reference, so the caller must not release the child afterwards.
    m_children.push_back(Ref<IZTGRequest>::adopt(child));
}

ZTGResponseType CommandRequest::responseType() const
{
    return getResponseTypeByRequestKind(static_cast<int>(m_commandCode));
}

CommandRequest *asCommand(IZTGRequest *request)
{
    BaseRequest *own = ownRequest(request);
    const RequestKind kind = own ? own->kind() : RequestKind::Other;
    // The cast relies on kind() alone, so a class that reports either of these kinds has to derive
    // from CommandRequest.
    return kind == RequestKind::Command || kind == RequestKind::RtmpCommand ? static_cast<CommandRequest *>(own)
                                                                            : nullptr;
}

} // namespace ztg
