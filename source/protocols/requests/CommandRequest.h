#pragma once
// A numeric server command with named text parameters and child requests (a batch's
// legs). Filled by the thread that builds it (setParam, removeParam, addChild) before
// it is handed out; afterwards it is only read, from any thread. No locks.
// Parameters keep the order in which they were first set; their names are unique under
// exact comparison. The request holds one reference on each child and releases the
// children, in order, when it is destroyed.
#include "common/Ref.h"
#include "protocols/requests/BaseRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ztg {

class CommandRequest : public BaseRequest
{
public:
    struct Parameter
    {
        std::string name;
        std::string value;
    };

    /// Copies the id (null gives ""); no parameters, no children.
    CommandRequest(const char *requestID, uint32_t commandCode);

    int getChildrenCount() override { return static_cast<int>(m_children.size()); }
    /// The child with a reference for the caller; null out of range or for a null child.
    IZTGRequest *getChildRequest(int index) override;

    uint32_t getCommandCode() const { return m_commandCode; }

    RequestKind kind() const override { return RequestKind::Command; }
    /// The type its command code's answer has.
    ZTGResponseType responseType() const override;

    /// Sets name to value: an existing parameter of exactly that name keeps its position
    /// and takes the new value, otherwise the pair is appended. Null texts are ignored.
    void setParam(const char *name, const char *value);
    /// Removes the parameter of exactly that name, if any; the others keep their order.
    void removeParam(const char *name);
    /// Whether a parameter has that name, comparing the letters A-Z without case.
    bool hasParam(const char *name) const;
    /// The parameters in order, for the encoding and the request log.
    const std::vector<Parameter> &getParams() const { return m_params; }

    uint32_t logCommandCode() const override { return m_commandCode; }
    std::size_t logParameterCount() const override { return m_params.size(); }
    LoggedRequest::Parameter logParameter(std::size_t index) const override
    {
        return {m_params[index].name.c_str(), m_params[index].value.c_str()};
    }

    /// Appends a child and takes over the caller's reference on it.
    void addChild(IZTGRequest *child);

protected:
    ~CommandRequest() override;

private:
    std::vector<Parameter>::iterator findExact(const char *name);

    const uint32_t m_commandCode;
    std::vector<Parameter> m_params;
    std::vector<Ref<IZTGRequest>> m_children;
};

/// The command request behind request (a QEL or RTMP command), or null.
CommandRequest *asCommand(IZTGRequest *request);

} // namespace ztg
