#pragma once
// Gathers the answers of a batch of requests sent at once: the ids are registered before
// the batch is sent, answers of the expected type go to the IResponseProcessor, and the
// batch ends when no id is pending. A batch started while one is pending joins it (one
// start, one end). A refused request, or the end of the connection, ends its id and
// makes the batch end failed.
//
// Ownership: reference counted; the session's response list holds one reference while a
// batch is pending. detach lets the processor go: nothing is reported afterwards.
// Threads: any thread. m_mutex guards the pending ids, the failed flag and the
// processor, and is held while the batch joins or leaves the session's listeners (whose
// list lock is never held while a listener runs); the processor is called outside it.
#include "IZTGResponse.h"
#include "IZTGResponseListener.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/TableSession.h"
#include "tables/IEndListenCallback.h"
#include "tables/accountsproperties/IResponseProcessor.h"

#include <memory>
#include <string>
#include <vector>

namespace ztg {

class BatchResponseProcessor final : public TThreadSafeAddRefImpl<IZTGResponseListener>, public IEndListenCallback
{
public:
    BatchResponseProcessor(TableSession &session, ZTGResponseType expectedType,
                           std::shared_ptr<IResponseProcessor> processor);

    /// Registers a request id of the batch; the first of a batch subscribes to the
    /// session's answers and starts the batch.
    void addPending(const char *requestId);
    /// No more reports; a pending batch leaves the session's answers.
    void detach();

    void onRequestCompleted(const char *requestId, IZTGResponse *response) override;
    void onRequestFailed(const char *requestId, const char *error) override;
    void onTablesUpdates(IZTGResponse *) override {}
    void endListen() override;

private:
    ~BatchResponseProcessor() override = default;
    /// Removes the id; true when it was pending. Sets *ended when the batch ended with it.
    bool removePending(const char *requestId, bool failed, bool &ended, bool &batchFailed,
                       std::shared_ptr<IResponseProcessor> &processor);
    void finish(bool failed, const std::shared_ptr<IResponseProcessor> &processor);

    TableSession &m_session;
    const ZTGResponseType m_expectedType;
    platform::Mutex m_mutex;
    std::vector<std::string> m_pending;             // guarded by m_mutex
    bool m_failed = false;                          // guarded by m_mutex
    std::shared_ptr<IResponseProcessor> m_processor; // guarded by m_mutex
};

/// Sends a batch through the session's internal road, its children's ids registered with
/// the response processor first (an answer may come before the send returns).
class BatchRequestSender
{
public:
    BatchRequestSender(TableSession &session, Ref<BatchResponseProcessor> responses)
        : m_session(session), m_responses(std::move(responses))
    {
    }
    ~BatchRequestSender() { m_responses->detach(); }
    BatchRequestSender(const BatchRequestSender &) = delete;
    BatchRequestSender &operator=(const BatchRequestSender &) = delete;

    void sendRequest(IZTGRequest *request);

private:
    TableSession &m_session;
    const Ref<BatchResponseProcessor> m_responses;
};

} // namespace ztg
