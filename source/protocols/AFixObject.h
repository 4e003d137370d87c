#pragma once
// Base of the message objects that stand between requests and the transport's
// field-group messages. Only the reference counting is declared here, which is all a
// request needs to carry one; the class ids, build and parse come with the message
// objects themselves. addRef/release are thread-safe; release at 0 destroys.

namespace ztg {

class AFixObject
{
public:
    virtual ~AFixObject() = default;
    virtual int addRef() = 0;
    virtual int release() = 0;
};

} // namespace ztg
