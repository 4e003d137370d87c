#pragma once
// TimeConverter: the session's IZTGTimeConverter. Each zone code names a zone for the
// conversion: UTC "UTC", Local "Local", EST "America/New_York", Server the server zone
// name (empty until the session sets it after login); other codes name none.
// Threads: convert on any thread; setServerTimeZone (the session's set-up after each
// login) may run meanwhile: m_lock guards m_serverTimeZone, and convert works on a copy.
#include "IZTGTimeConverter.h"
#include "common/ThreadSafeAddRef.h"

#include <mutex>
#include <string>

namespace ztg {

class TimeConverter final : public TThreadSafeAddRefImpl<IZTGTimeConverter>
{
public:
    TimeConverter() = default;

    double convert(double date, ZTGTimeZone from, ZTGTimeZone to) override;

    /// Replaces the server zone name (a null text clears it).
    void setServerTimeZone(const char *name);
    std::string serverTimeZone() const;

    /// The zone name that a code stands for (server: the current name), or null.
    static const char *zoneName(ZTGTimeZone zone, const std::string &serverZone);

private:
    ~TimeConverter() override = default;

    mutable std::mutex m_lock;
    std::string m_serverTimeZone; // guarded by m_lock
};

} // namespace ztg
