#pragma once
// How an error travels inside the library, one way everywhere:
//  - An operation that can be refused answers null or false and writes the reason, once,
//    into the ErrorText its caller hands it as `ErrorText &error`; it leaves the text
//    alone on success. No out-pointers, no writing into another object's members.
//  - The object that answers a host's getLastError keeps one ErrorText and is the only one
//    to write it, through its own setLastError (RequestFactoryBase under its lock; an
//    order request factory on its caller's stack). Order builders work on behalf of their
//    factory and report through it.
//  - The texts themselves are the host's: they are built once, where the refusal is found,
//    and passed up unchanged.
#include <string>

namespace ztg {

using ErrorText = std::string;

} // namespace ztg
