// The module entry of libztg.so: the load hook runs when the library is loaded, the unload
// hook when it is unloaded (dlclose or process exit).
//
// Only the shared library gets this: nothing here is referenced from elsewhere, so a
// program linking the static library never pulls this object in and calls the hooks
// itself. Keep it that way (define nothing else in this file).
//
// A static object rather than a bare constructor/destructor function: its destructor is
// registered after everything the load hook created, so at process exit it runs before
// those statics are destroyed (a destructor function would run after them).
// The load hook thus runs during the library's static initialisation, in no set order
// with the other files' initialisers: what it touches is constant-initialised (constinit)
// or created on first use.
#include "ZTGLoadHooks.h"

namespace {

struct ModuleEntry
{
    ModuleEntry() { ZTAtLoad(); }
    ~ModuleEntry() { ZTAtUnLoad(); }
    ModuleEntry(const ModuleEntry &) = delete;
    ModuleEntry &operator=(const ModuleEntry &) = delete;
};

const ModuleEntry g_moduleEntry;

} // namespace
