#pragma once
// The library's containers report a failed allocation with the standard allocation
// failure, whose text is "bad allocation".
#include <new>

namespace ztg {

class BadAllocation : public std::bad_alloc
{
public:
    const char *what() const noexcept override { return "bad allocation"; }
};

} // namespace ztg
