#pragma once
// The pure-call handler: once installed, a call of a pure virtual function in the
// library's code throws PureCallException instead of ending the process.
//
// Linux has no process-wide handler to install, so the library carries its own runtime
// hook for its own objects (libztg.so keeps it to itself; the host's objects keep the C++
// runtime's behaviour). Before installPureCallHandler, a pure call prints a line and
// ends the process, as the runtime does. A pure call that the compiler resolves at build
// time (the object's type under construction is visible to it) is assumed not to throw
// and still ends the process. Install at load; any thread may hit the hook.
namespace ztg {

/// Thrown by value by onPureCall; carries nothing.
class PureCallException
{
};

[[noreturn]] void onPureCall();

void installPureCallHandler();

} // namespace ztg
