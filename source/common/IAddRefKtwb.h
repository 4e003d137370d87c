#pragma once
// The reference-counting interface of the library's internal message objects: the same
// three operations as IAddRef, kept apart from the exported family so that internal
// objects never pass for host-visible ones. Implemented by TThreadSafeAddRefImpl.
namespace ztg {

class IAddRefKtwb
{
public:
    virtual ~IAddRefKtwb() = default;
    /// Increments the count; returns the new count.
    virtual int addRef() = 0;
    /// Decrements the count; returns the new count and destroys the object at 0.
    virtual int release() = 0;
};

} // namespace ztg
