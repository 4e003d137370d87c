#include "common/PureCall.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace ztg {
namespace {

using Handler = void (*)();
std::atomic<Handler> g_handler{nullptr};

} // namespace

void onPureCall() { throw PureCallException(); }

void installPureCallHandler() { g_handler.store(&onPureCall, std::memory_order_release); }

} // namespace ztg

// The slot of every pure virtual function in the library's virtual tables points here.
// Hidden: the host's own virtual tables keep binding to the C++ runtime's version.
extern "C" __attribute__((visibility("hidden"), noreturn)) void __cxa_pure_virtual()
{
    if (ztg::Handler handler = ztg::g_handler.load(std::memory_order_acquire))
        handler();
    std::fputs("pure virtual method called\n", stderr);
    std::terminate();
}
