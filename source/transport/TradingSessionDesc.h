#pragma once
// A trading session that a server offers at login: id (the trading-session id sent with
// requests), sub id (what the host chooses by), name, description and whether a PIN is
// needed to open it. Reference counted (born with one reference for its creator); the
// texts never change except through setSubID on a copy the caller owns.
// Threads: immutable once shared, so any thread may read it and count its references.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"

#include <string>

namespace ztg::transport {

class TradingSessionDesc final : public CThreadSafeAddRefImpl
{
public:
    TradingSessionDesc(const char *id, const char *subId, const char *name, const char *desc,
                       bool pinRequired);

    int addRef() { return addRefImpl(); }
    int release() { return releaseImpl(); }

    /// Texts valid while the descriptor lives; never null.
    const char *getID() const { return m_id.c_str(); }
    const char *getSubID() const { return m_subId.c_str(); }
    const char *getName() const { return m_name.c_str(); }
    const char *getDesc() const { return m_desc.c_str(); }
    bool pinRequired() const { return m_pinRequired; }

    /// A new descriptor with the same texts (one reference, for the caller).
    Ref<TradingSessionDesc> copy() const;
    /// Only for a copy not yet shared with other threads; null gives "".
    void setSubID(const char *subId);

private:
    std::string m_id;
    std::string m_subId;
    std::string m_name;
    std::string m_desc;
    bool m_pinRequired;
};

} // namespace ztg::transport
