// The request record: "Send command:" with the command's code, id, parameters and
// children, or "Send request:" with a carried message's id.
#include "common/Logging.h"
#include "common/Ref.h"
#include "common/logging/LogFormatting.h"
#include "common/logging/LogLayouts.h"
#include "common/logging/LoggedRequest.h"
#include "common/logging/SecretParameters.h"

#include "IZTGRequest.h"

namespace ztg {
namespace {

constexpr const char *kMaskedValue = "********";

bool requestGateOpen() { return logGateOpen(0) && logRecordEnabled(LogChannel::Request, kInfoLogLevel); }

void writeParameters(std::ostream &text, const LoggedRequest &command, const char *indent)
{
    const std::size_t count = command.logParameterCount();
    if (count == 0)
        return;
    text << indent << "[parameters]" << '\n';
    for (std::size_t index = 0; index < count; ++index) {
        const LoggedRequest::Parameter parameter = command.logParameter(index);
        const char *value = isSecretParameterName(parameter.name) ? kMaskedValue : parameter.value;
        text << indent << parameter.name << " = " << value << '\n';
    }
}

bool writeRequest(std::ostream &text, IZTGRequest *request, int level);

void writeCommand(std::ostream &text, IZTGRequest *request, const LoggedRequest &command, int level)
{
    const char *indent = level == 0 ? kLogIndent : kLogChildIndent;
    if (level == 0)
        text << "Send command:" << '\n' << '{' << '\n';
    else
        text << indent << "<children>" << '\n';
    text << indent << "commandID = " << command.logCommandCode() << '\n';
    text << indent << "requestID = " << request->getRequestID() << '\n';
    writeParameters(text, command, indent);
    for (int index = 0; index < request->getChildrenCount(); ++index)
        if (const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(index)))
            writeRequest(text, child.get(), level + 1);
    if (level == 0)
        text << '}' << '\n';
}

void writeCarried(std::ostream &text, IZTGRequest *request)
{
    text << "Send request:" << '\n' << '{' << '\n';
    text << kLogIndent << "requestID = " << request->getRequestID() << '\n';
    text << '}' << '\n';
}

// Appends the request's lines; false for a request that has no record.
bool writeRequest(std::ostream &text, IZTGRequest *request, int level)
{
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

void writeRecord(std::ostringstream &text) { writeLogRecord(LogChannel::Request, kInfoLogLevel, text.str()); }

} // namespace

void logRequest(IZTGRequest *request)
{
    if (!request || !requestGateOpen())
        return;
    std::ostringstream text = recordStream();
    logRequest(text, request, 0);
}

void logRequest(std::ostringstream &text, IZTGRequest *request, int level)
{
    if (!request)
        return;
    if (level > 0) {
        writeRequest(text, request, level);
        return;
    }
    if (!requestGateOpen())
        return;
    useRecordLocale(text);
    if (writeRequest(text, request, 0))
        writeRecord(text);
}

} // namespace ztg
