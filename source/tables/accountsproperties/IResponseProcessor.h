#pragma once
// What a BatchResponseProcessor reports of one batch of requests: its start, each answer
// of the expected type, and its end (failed when a request of it was refused or left
// unanswered). Called outside the batch's lock, on the thread that registered the first
// request (start) or that delivered the answer or refusal.
namespace ztg {

class IResponseProcessor
{
public:
    virtual ~IResponseProcessor() = default;
    virtual void onBatchStarted() = 0;
    virtual void onBatchFinished(bool failed) = 0;
    /// text: the answer's result set (empty for none).
    virtual void processResponse(const char *text) = 0;
};

} // namespace ztg
