/*
 * Keeps one process-wide maker pointer and calls it for each factory asked for; factories made
 * earlier stay as they are.
 */
#include "protocols/responses/QelReaderFactoryMaker.h"

#include "protocols/factories/ProtocolFactories.h"
#include "protocols/responses/NullResponseReaderFactory.h"

#include <atomic>

namespace ztg {
namespace {

std::atomic<QelReaderFactoryMaker> g_maker{nullptr};

} // namespace

void installQelReaderFactoryMaker(QelReaderFactoryMaker maker) { g_maker.store(maker); }

Ref<ResponseReaderFactory> makeQelResponseReaderFactory(const char *sessionId)
{
    // Loaded once, so the pointer tested is the pointer called.
    if (const QelReaderFactoryMaker maker = g_maker.load())
        return maker(sessionId);
    return makeRef<NullResponseReaderFactory>();
}

} // namespace ztg
