#include "records/properties/UpdateSystemPropertyParser.h"

namespace ztg {
namespace {
constexpr int kNamePosition = 0;
constexpr int kValuePosition = 4;
} // namespace

bool UpdateSystemPropertyParser::onRowBegin(int)
{
    m_name.clear(); // a row's value never goes under the name of the row before
    return true;
}

bool UpdateSystemPropertyParser::onField(int row, int column, const char *text)
{
    if (row == 0)
        return true;
    if (column == kNamePosition)
        m_name = text ? text : "";
    else if (column == kValuePosition && m_tradeDesk && !m_name.empty())
        m_tradeDesk->onSystemPropertyChanged(m_name.c_str(), text ? text : "");
    return true;
}

} // namespace ztg
