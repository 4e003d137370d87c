#pragma once
// matchesCondition: whether an index record's cell satisfies a relational operator
// (ZTGRelationalOperator) with a value of the column's type; upper is the bound of
// Between (read as 0 when null). Integers, doubles and dates compare as numbers (a NaN
// satisfies only NotEqualTo); texts match EqualTo and NotEqualTo by wildcardMatch over the
// whole text (an empty text matches neither) and order byte by byte as strcmp does;
// booleans know no Between, GreaterOrEqual or LessOrEqual. Any other type or operator,
// or a null value, gives false.
#include "tables/search/CellValue.h"

namespace ztg {

bool matchesCondition(const CellValue &cell, int op, const void *value, const void *upper);

} // namespace ztg
