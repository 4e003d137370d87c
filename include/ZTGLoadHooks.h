#pragma once
// The library's load and unload hooks. libztg.so runs them itself when it is loaded and
// unloaded; a host that links the library's objects statically calls them once each, on
// the thread that loads and unloads it, while no other thread uses the library.
// Neither reports failure nor throws: a step that fails is reported on stderr and the
// remaining steps still run.
#include "ZTGExport.h"

extern "C" {

/// Builds the process-wide state: event-lock slot, connection-manager defaults and
/// settings, column registry, logging, "C" locale, pure-call handler. Starts no thread.
ZTG_API void ZTAtLoad();

/// Tears that state down again. Objects the host still holds are not touched.
ZTG_API void ZTAtUnLoad();
}
