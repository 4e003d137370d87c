#pragma once
// One trading session offered at login, as the host sees it. Immutable; reference counted
// (one reference for the creator); any thread may read and release it.
#include "IZTGSessionDescriptor.h"
#include "common/ThreadSafeAddRef.h"

#include <string>

namespace ztg {

class CZTGSessionDescriptor final : public IZTGSessionDescriptor, public CThreadSafeAddRefImpl
{
public:
    /// Null texts are stored as "".
    CZTGSessionDescriptor(const char *id, const char *name, const char *description, bool pinRequired);

    ZTG_FORWARD_ADDREF

    const char *getID() override { return m_id.c_str(); }
    const char *getName() override { return m_name.c_str(); }
    const char *getDescription() override { return m_description.c_str(); }
    bool requiresPin() override { return m_pinRequired; }

private:
    const std::string m_id;
    const std::string m_name;
    const std::string m_description;
    const bool m_pinRequired;
};

} // namespace ztg
