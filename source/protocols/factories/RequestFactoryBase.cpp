#include "protocols/factories/RequestFactoryBase.h"

#include "IZTGMessageRow.h"
#include "common/DigitTimestamp.h"
#include "common/MessageCatalogue.h"
#include "platform/DateConversions.h"
#include "protocols/requests/CommandRequest.h"
#include "transport/GenericException.h"

#include <cstdio>

namespace ztg {
namespace {

constexpr uint32_t kSendMailCommand = 49;
constexpr int kLogoutCommandKind = 2;

// A detached factory stamps its mail with 0.
DATE serverTimeOf(ServerClock *clock) { return clock ? clock->getServerTime() : 0.0; }

/// Wire ids of the mail parameters, in the order they are set.
enum MailWireId : int
{
    kMailText = 31,
    kMailFrom = 32,
    kMailType = 29,
    kMailFeature = 30,
    kMailMsgId = 36,
    kMailSubject = 33,
    kMailTime = 37,
};

/// A row's text; a row without one gives "" so that its parameter is still sent.
std::string textOf(const char *text) { return text ? text : ""; }

/// MMDDYYYYhhmmss of an OLE date (zeros for a date out of range).
std::string mailTimeText(double date) { return formatDigitTimestamp(date).value_or("00000000000000"); }

/// The text getLastError hands out: one copy per thread, kept until that thread asks again.
const char *keepForThisThread(std::string text)
{
    thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

} // namespace

RequestFactoryBase::RequestFactoryBase(transport::IUserSession *connection, ServerClock *clock)
    : m_timeframes(TimeFrameCollection::fillStandard()),
      m_connection(Ref<transport::IUserSession>::share(connection)),
      m_clock(clock)
{
}

RequestFactoryBase::~RequestFactoryBase() = default;

IZTGTimeframeCollection *RequestFactoryBase::getTimeFrameCollection() { return m_timeframes.share(); }

const char *RequestFactoryBase::getLastError()
{
    std::string copy;
    {
        platform::MutexGuard guard(m_lastErrorMutex);
        copy = m_lastError;
    }
    return keepForThisThread(std::move(copy));
}

void RequestFactoryBase::setLastError(ErrorText text)
{
    platform::MutexGuard guard(m_lastErrorMutex);
    m_lastError.swap(text);
    m_hasLastError.store(!m_lastError.empty(), std::memory_order_relaxed);
}

void RequestFactoryBase::clearLastError()
{
    // A call after a success has nothing to clear: most calls take no lock.
    if (m_hasLastError.load(std::memory_order_relaxed))
        setLastError({});
}

const char *RequestFactoryBase::getParameterKeyName(int key) const
{
    const auto wireId = m_parameterKeys.find(key);
    return wireId == m_parameterKeys.end() ? nullptr : getParameterName(wireId->second);
}

const char *RequestFactoryBase::getParameterName(int wireId) const
{
    const auto name = m_parameterNames.find(wireId);
    return name == m_parameterNames.end() ? nullptr : name->second.c_str();
}

std::optional<std::string> RequestFactoryBase::newRequestId()
{
    if (!m_connection)
        return std::nullopt;
    char *id = nullptr;
    try {
        id = m_connection->createRequestID();
    } catch (const transport::GenericException &error) {
        if (reportsRequestIdFailure())
            setLastError(*error.getMessage() ? error.getMessage() : "Failed to get request ID");
        return std::nullopt;
    }
    std::string copy = textOf(id);
    if (id)
        m_connection->releaseRequestID(id);
    return copy;
}

IZTGRequest *RequestFactoryBase::createSendMailRequest(IZTGMessageTableRow *messageRow)
{
    if (!messageRow) {
        setLastError(formatRequiredParameter("IZTGMessageTableRow *messageRow"));
        return nullptr;
    }
    const std::string msgId = textOf(messageRow->getMsgID());
    const std::string text = textOf(messageRow->getText());
    const std::string from = textOf(messageRow->getFrom());
    const std::string type = textOf(messageRow->getType());
    const std::string feature = textOf(messageRow->getFeature());
    const std::string subject = textOf(messageRow->getSubject());

    const std::optional<std::string> id = newRequestId();
    if (!id)
        return nullptr;
    Ref<CommandRequest> request = makeRef<CommandRequest>(id->c_str(), kSendMailCommand);
    const std::string time = mailTimeText(serverTimeOf(getClock()));
    const std::pair<int, const std::string &> parameters[] = {
        {kMailText, text},   {kMailFrom, from},       {kMailType, type}, {kMailFeature, feature},
        {kMailMsgId, msgId}, {kMailSubject, subject}, {kMailTime, time},
    };
    for (const auto &[wireId, value] : parameters)
        request->setParam(getParameterName(wireId), value.c_str()); // a null name sets nothing
    return request.detach();
}

IZTGRequest *createLogoutRequest(RequestFactoryBase *factory)
{
    if (!factory || !factory->getConnection())
        return nullptr;
    // The creation reference is the caller's.
    return factory->createCommandRequest(kLogoutCommandKind);
}

} // namespace ztg
