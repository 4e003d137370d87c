// The request record: "Send command:" with the command's code, id, parameters and
// children, or "Send request:" with a carried message's id.
#include "common/Logging.h"
#include "common/Ref.h"
#include "common/logging/RecordText.h"
#include "common/logging/LogLayouts.h"
#include "common/logging/LoggedRequest.h"
#include "common/logging/SecretParameters.h"

#include "IZTGRequest.h"

namespace ztg {
namespace {

constexpr const char *kMaskedValue = "********";

bool requestGateOpen() { return logGateOpen(0) && logRecordEnabled(LogChannel::Request, kInfoLogLevel); }

// A command without parameters gets no heading either.
void writeParameters(RecordText &text, const LoggedRequest &command, std::string_view indent)
{
    const std::size_t count = command.logParameterCount();
    if (count == 0)
        return;
    text << indent << "[parameters]" << '\n';
    for (std::size_t index = 0; index < count; ++index) {
        const LoggedRequest::Parameter parameter = command.logParameter(index);
        // The value is swapped before it reaches text, so a masked one never enters the record;
        // children's parameters pass through here too.
        const char *value = isSecretParameterName(parameter.name) ? kMaskedValue : parameter.value;
        text << indent << parameter.name << " = " << value << '\n';
    }
}

// Declared early because writeCommand and writeRequest call each other, one level deeper for each
// generation of children.
bool writeRequest(RecordText &text, IZTGRequest *request, int level);

void writeCommand(RecordText &text, IZTGRequest *request, const LoggedRequest &command, int level)
{
    // There are only two depths of indent: a grandchild at level 2 lines up with a child at level
    // 1.
    const std::string_view indent = level == 0 ? kLogIndent : kLogChildIndent;
    if (level == 0)
        text << "Send command:" << '\n' << '{' << '\n';
    else
        text << indent << "<children>" << '\n';
    text << indent << "commandID = " << command.logCommandCode() << '\n';
    text << indent << "requestID = " << request->getRequestID() << '\n';
    writeParameters(text, command, indent);
    // Each child goes back through writeRequest and is laid out by its own kind; a null child is
    // passed over. The Ref holds the child until its lines are appended.
    for (int index = 0; index < request->getChildrenCount(); ++index)
        if (const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(index)))
            writeRequest(text, child.get(), level + 1);
    if (level == 0)
        text << '}' << '\n';
}

// Takes no level: as a child of a command it still gets its own heading, braces and first-level
// indent.
void writeCarried(RecordText &text, IZTGRequest *request)
{
    text << "Send request:" << '\n' << '{' << '\n';
    text << kLogIndent << "requestID = " << request->getRequestID() << '\n';
    text << '}' << '\n';
}

// Appends the request's lines; false for a request that has no record.
bool writeRequest(RecordText &text, IZTGRequest *request, int level)
{
    // The cast gives null for a class without LoggedRequest, which then counts as Layout::None.
    const auto *logged = dynamic_cast<const LoggedRequest *>(request);
    switch (logged ? logged->logLayout() : LoggedRequest::Layout::None) {
    case LoggedRequest::Layout::Command:
        writeCommand(text, request, *logged, level);
        return true;
    case LoggedRequest::Layout::Carried:
        writeCarried(text, request);
        return true;
    case LoggedRequest::Layout::None:
        break;
    }
    return false;
}

void writeRecord(const std::string &text) { writeLogRecord(LogChannel::Request, kInfoLogLevel, text); }

} // namespace

void logRequest(IZTGRequest *request)
{
    if (!request || !requestGateOpen())
        return;
    RecordText text;
    if (writeRequest(text, request, 0))
        writeRecord(text.str());
}

// Lines the caller already put in text go out in the same record at level 0. At other levels the
// lines are only appended, without testing the gate.
void logRequest(std::ostringstream &text, IZTGRequest *request, int level)
{
    if (!request || (level == 0 && !requestGateOpen()))
        return;
    // Built apart from text, so a request that has no record leaves the caller's text untouched.
    RecordText lines;
    if (!writeRequest(lines, request, level))
        return;
    text << lines.str();
    if (level == 0)
        writeRecord(text.str());
}

} // namespace ztg
