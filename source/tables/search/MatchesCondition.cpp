/*
 * Decides whether an indexed cell passes a search operator. The cell's stored type, not the
 * caller, selects how the raw value pointer is read and which comparison helper runs. Each helper
 * answers false for an operator it does not handle.
 */
#include "tables/search/MatchesCondition.h"

#include "IZTGTable.h"
#include "tables/search/CellRead.h"
#include "tables/search/WildcardMatch.h"

#include <cstring>

namespace ztg {

namespace {

template <class T>
bool compareNumbers(int op, T cell, T value, T upper)
{
    switch (op) {
    case Between:
        // Both bounds are included, and bounds in reverse order match nothing: between 10 and 5 is
        // false for every cell.
        return value <= cell && cell <= upper;
    case EqualTo:
        return cell == value;
    case NotEqualTo:
        return cell != value;
    case GreaterThan:
        return cell > value;
    case LessThan:
        return cell < value;
    case GreaterOrEqual:
        return cell >= value;
    case LessOrEqual:
        return cell <= value;
    }
    return false;
}

bool compareTexts(int op, const std::string &cell, const char *pattern)
{
    switch (op) {
    case EqualTo:
    case NotEqualTo: {
        if (cell.empty())
            return false;
        int start = 0;
        int end = 0;
        // wildcardMatch may match inside the text, so its byte count is compared with the full
        // length. For the cell EURUSD, EUR* covers 6 of 6 bytes and is equal, while USD covers
        // only 3 and is not equal.
        const bool covered = wildcardMatch(cell.c_str(), pattern, start, end) == static_cast<int>(cell.size());
        return covered == (op == EqualTo);
    }
    case GreaterThan:
        return std::strcmp(cell.c_str(), pattern) > 0;
    case LessThan:
        return std::strcmp(cell.c_str(), pattern) < 0;
    case GreaterOrEqual:
        return std::strcmp(cell.c_str(), pattern) >= 0;
    case LessOrEqual:
        return std::strcmp(cell.c_str(), pattern) <= 0;
    }
    return false;
}

bool compareFlags(int op, bool cell, bool value)
{
    switch (op) {
    case EqualTo:
        return cell == value;
    case NotEqualTo:
        return cell != value;
    case GreaterThan:
        // True ranks above false, so this holds only for a true cell against a false value.
        return cell && !value;
    case LessThan:
        return !cell && value;
    }
    return false;
}

} // namespace

bool matchesCondition(const CellValue &cell, int op, const void *value, const void *upper)
{
    if (!value)
        return false;
    switch (cell.type) {
    case Integer:
        // The upper bound is read for every operator but used only by Between, so the others can
        // pass null.
        return compareNumbers(op, cell.value.integer, readCell<int32_t>(value), readCell<int32_t>(upper));
    case Double:
    case Date:
        return compareNumbers(op, cell.value.number, readCell<double>(value), readCell<double>(upper));
    case String:
        return compareTexts(op, cell.text, static_cast<const char *>(value));
    case Boolean:
        // Any non-zero byte counts as true.
        return compareFlags(op, cell.value.flag, readCell<unsigned char>(value) != 0);
    }
    return false;
}

} // namespace ztg
