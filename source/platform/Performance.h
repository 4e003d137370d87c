#pragma once
// The tool library's performance probe, a base of every request. Nothing in the library
// reads it, so it holds nothing.

namespace ztg::platform {

class Performance
{
};

} // namespace ztg::platform
