/*
 * Builds a column from copies of its arguments; a null id becomes "".
 */
#include "records/columns/Column.h"

namespace ztg {

Column::Column(ZTGTableColumnType type, const char *id, bool isKey, const ColumnAccessors &accessors)
    : m_accessors(accessors), m_type(type), m_id(id ? id : ""), m_isKey(isKey)
{
}

} // namespace ztg
