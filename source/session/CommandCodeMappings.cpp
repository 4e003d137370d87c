#include "session/CommandCodeMappings.h"

#include <iterator>

namespace ztg {
namespace {

// Indexed by ZTGTableType, Offers to Messages.
constexpr int kRefreshKindByTableType[] = {9, 5, 8, 10, 67, 7};

} // namespace

int getRefreshKindByTableType(int tableType)
{
    if (tableType < 0 || tableType >= static_cast<int>(std::size(kRefreshKindByTableType)))
        return -1;
    return kRefreshKindByTableType[tableType];
}

} // namespace ztg
