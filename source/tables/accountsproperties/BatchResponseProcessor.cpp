/*
 * Follows a batch by the list of request ids still awaited. The sender registers ids through
 * addPending, completions and refusals take them out through removePending, and the call that
 * empties the list reports the end. The session subscription lasts as long as the list has
 * entries, and both change under one lock. endListen and detach empty the list at once: the first
 * reports a failed end, the second none.
 */
#include "tables/accountsproperties/BatchResponseProcessor.h"

#include "IZTGRequest.h"
#include "protocols/responses/Response.h"

#include <algorithm>
#include <cstring>

namespace ztg {

BatchResponseProcessor::BatchResponseProcessor(TableSession &session, ZTGResponseType expectedType,
                                               std::shared_ptr<IResponseProcessor> processor)
    : m_session(session), m_expectedType(expectedType), m_processor(std::move(processor))
{
}

void BatchResponseProcessor::addPending(const char *requestId)
{
    std::shared_ptr<IResponseProcessor> started;
    {
        platform::MutexGuard guard(m_mutex);
        if (!m_processor)
            return;
        if (m_pending.empty()) {
            m_failed = false;
            started = m_processor;
            // Under the lock, so that the end of a batch on another thread cannot
            // unsubscribe after this batch subscribed.
            m_session.subscribeResponse(this);
        }
        m_pending.emplace_back(requestId ? requestId : "");
    }
    if (started)
        started->onBatchStarted();
}

void BatchResponseProcessor::detach()
{
    bool wasPending = false;
    {
        platform::MutexGuard guard(m_mutex);
        // Without a processor a later addPending returns at once, so a detached object does not
        // subscribe again.
        m_processor.reset();
        wasPending = !m_pending.empty();
        m_pending.clear();
        if (wasPending)
            m_session.unsubscribeResponse(this);
    }
}

bool BatchResponseProcessor::removePending(const char *requestId, bool failed, bool &ended, bool &batchFailed,
                                           std::shared_ptr<IResponseProcessor> &processor)
{
    platform::MutexGuard guard(m_mutex);
    if (!requestId)
        return false;
    const auto found = std::find(m_pending.begin(), m_pending.end(), requestId);
    if (found == m_pending.end())
        return false;
    // One entry goes per answer, so an id registered twice needs two. With A and B pending, a
    // refusal of A sets m_failed and ended stays false; the completion of B then ends the batch as
    // failed.
    m_pending.erase(found);
    m_failed = m_failed || failed;
    ended = m_pending.empty();
    if (ended)
        m_session.unsubscribeResponse(this);
    batchFailed = m_failed;
    // Copied under the lock, so the caller can still use it after detach resets the member.
    processor = m_processor;
    return true;
}

void BatchResponseProcessor::finish(bool failed, const std::shared_ptr<IResponseProcessor> &processor)
{
    if (processor)
        processor->onBatchFinished(failed);
}

void BatchResponseProcessor::onRequestCompleted(const char *requestId, IZTGResponse *response)
{
    // Checked before removePending: an answer of another type leaves its id pending.
    if (!response || response->getType() != m_expectedType)
        return;
    bool ended = false;
    bool failed = false;
    std::shared_ptr<IResponseProcessor> processor;
    if (!removePending(requestId, false, ended, failed, processor))
        return;
    const auto *own = dynamic_cast<const Response *>(response);
    if (processor)
        processor->processResponse(own ? own->getData().c_str() : "");
    if (ended)
        finish(failed, processor);
}

void BatchResponseProcessor::onRequestFailed(const char *requestId, const char *)
{
    bool ended = false;
    bool failed = false;
    std::shared_ptr<IResponseProcessor> processor;
    if (removePending(requestId, true, ended, failed, processor) && ended)
        finish(failed, processor);
}

void BatchResponseProcessor::endListen()
{
    std::shared_ptr<IResponseProcessor> processor;
    {
        platform::MutexGuard guard(m_mutex);
        // An empty list means that the batch has already ended or none was started, so no second
        // end is reported.
        if (m_pending.empty())
            return;
        m_pending.clear();
        m_session.unsubscribeResponse(this);
        processor = m_processor;
    }
    finish(true, processor);
}

void BatchRequestSender::sendRequest(IZTGRequest *request)
{
    // All ids are registered before the send; otherwise a quick answer to the first could empty
    // the list and end the batch early.
    for (int i = 0; i < request->getChildrenCount(); ++i) {
        const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(i));
        if (child)
            m_responses->addPending(child->getRequestID());
    }
    m_session.sendInternalRequest(request);
}

} // namespace ztg
