// The load and unload hooks: every process-wide piece of the library is made and undone
// here, in this order.
#include "ZTGLoadHooks.h"

#include "common/EventLock.h"
#include "common/ExportQueue.h"
#include "common/HostApplicationName.h"
#include "common/Logging.h"
#include "common/PureCall.h"
#include "library/TransportLogSwitch.h"
#include "platform/CLocale.h"
#include "platform/Thread.h"
#include "platform/TimeZoneConversion.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "records/ColumnCollectionRegistry.h"
#include "session/TransportSettings.h"
#include "transport/NetworkLibraries.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace {

// A failing step must not end the host: report it and go on with the next one.
template <class Step>
void runStep(const char *hook, const char *name, Step &&step) noexcept
{
    try {
        step();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ztg: %s: %s failed: %s\n", hook, name, error.what());
    } catch (...) {
        std::fprintf(stderr, "ztg: %s: %s failed\n", hook, name);
    }
}

void warmUpStreams()
{
    // Sets up the standard library's stream and locale machinery on the loading thread.
    std::ostringstream stream;
}

void setHostApplicationInfo() { ztg::setApplicationInfo(ztg::getHostApplicationName().c_str()); }

void createColumnRegistry() { ztg::ColumnCollectionRegistry::instance(); }

// Made here, before the module entry is complete, these are destroyed only after the unload
// hook has ended every connection thread that might still use them.
void createProcessWideCaches()
{
    ztg::exportQueue();
    ztg::platform::createZoneCache();
}

} // namespace

extern "C" void ZTAtLoad()
{
    constexpr const char *hook = "ZTAtLoad";
    runStep(hook, "stream set-up", warmUpStreams);
    runStep(hook, "network libraries", ztg::transport::initialiseNetworkLibraries);
    runStep(hook, "process-wide caches", createProcessWideCaches);
    runStep(hook, "event-lock slot", ztg::allocateThreadEventLockSlot);
    runStep(hook, "event lock", ztg::acquireThreadEventLock);
    runStep(hook, "connection manager", ztg::initConnectionManager);
    runStep(hook, "application info", setHostApplicationInfo);
    runStep(hook, "request rules", ztg::fillRequestRules);
    runStep(hook, "column registry", createColumnRegistry);
    runStep(hook, "parameter names", ztg::fillParameterNames);
    runStep(hook, "logging", ztg::initLogging);
    runStep(hook, "transport log", ztg::applyTransportLogSwitch);
    runStep(hook, "C locale", ztg::platform::createCLocale);
    runStep(hook, "pure-call handler", ztg::installPureCallHandler);
}

extern "C" void ZTAtUnLoad()
{
    constexpr const char *hook = "ZTAtUnLoad";
    // First: a session the host never logged out may still have its jobs' threads, running
    // or ended; nothing will join them now, and the process may end with them.
    runStep(hook, "job threads", ztg::platform::Thread::detachAll);
    runStep(hook, "connection manager", ztg::finalizeConnectionManager);
    runStep(hook, "column registry", ztg::ColumnCollectionRegistry::destroyInstance);
    runStep(hook, "request rules", ztg::RequestRulesRegistry::destroy);
    runStep(hook, "C locale", ztg::platform::freeCLocale);
    runStep(hook, "loggers", ztg::deleteLoggers);
    runStep(hook, "event-lock slot", ztg::freeThreadEventLockSlot);
}
