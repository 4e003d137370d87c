#pragma once
// The QEL command codes that the QEL request factory sends for table refreshes and
// parameterless commands (the trader's refresh codes are getRefreshKindByTableType's).
// Constant data; any thread.
#include <span>

namespace ztg::qel {

/// Refresh codes by ZTGTableType, Offers to Messages; -1 where no command serves.
inline constexpr int kDealerRefreshCodes[] = {9, 5, 27, 28, 68, 7};
inline constexpr int kRefreshByAccountCodes[] = {3, -1, 46, 44, 70, -1};
inline constexpr int kRefreshByLoginCodes[] = {3, -1, 45, 43, 69, -1};

/// System properties, instruments, and the commission and rollover commands.
inline constexpr int kParameterlessCommands[] = {3, 139, 159, 160, 164};

/// The code of a table in one of the tables above; -1 outside Offers to Messages.
constexpr int codeOfTable(std::span<const int> codes, int table)
{
    return table >= 0 && static_cast<std::size_t>(table) < codes.size() ? codes[static_cast<std::size_t>(table)] : -1;
}

} // namespace ztg::qel
