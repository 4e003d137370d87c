/*
 * Maps a type name to a column type by a case-sensitive search of a short table. Null and unlisted
 * names give Integer, so "date" is Integer while "DATE" is Date.
 */
#include "records/columns/ColumnTypeName.h"

#include <cstring>

namespace ztg {
namespace {

struct TypeName
{
    const char *name;
    ZTGTableColumnType type;
};

constexpr TypeName kTypeNames[] = {
    {"int", Integer}, {"double", Double}, {"string", String}, {"DATE", Date}, {"bool", Boolean},
};

} // namespace

ZTGTableColumnType columnTypeFromName(const char *name)
{
    if (!name)
        return Integer;
    for (const TypeName &entry : kTypeNames) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.type;
    }
    return Integer;
}

} // namespace ztg
