// Link stand-ins for the freeing half of ConnectionManagerEx, so that the message objects
// link before the connection library's own definitions are in the tree. They are weak:
// the connection library's definitions replace them at link time, and this file goes
// once those are merged. Groups and lists are plain polymorphic objects, so freeing one
// is deleting it.
#include "transport/ConnectionManagerEx.h"

namespace ztg::transport {

__attribute__((weak)) void ConnectionManagerEx::freeObject(IFieldGroup *group) { delete group; }

__attribute__((weak)) void ConnectionManagerEx::freeObject(IFieldGroupList *list) { delete list; }

} // namespace ztg::transport
