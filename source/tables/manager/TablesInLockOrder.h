#pragma once
// What a table manager does over its seven tables, given in ZTGTableType order (Offers,
// Accounts, Orders, Trades, ClosedTrades, Messages, Summary), which is also the order in
// which their locks are taken and, reversed, let go.
#include "ZTGTypes.h"

namespace ztg {

/// visit (the table of that type); Result{} for a type outside the tables given.
template <class Result, class Visit, class... Tables>
Result visitTableOfType(ZTGTableType type, Visit visit, Tables &...tables)
{
    Result result{};
    int index = 0;
    ((index++ == static_cast<int>(type) ? (void)(result = visit(tables)) : (void)0), ...);
    return result;
}

template <class... Tables>
void lockInOrder(Tables &...tables)
{
    (tables.lockTable(), ...);
}

template <class First, class... Rest>
void unlockInReverse(First &first, Rest &...rest)
{
    if constexpr (sizeof...(rest) > 0)
        unlockInReverse(rest...);
    first.unlockTable();
}

} // namespace ztg
