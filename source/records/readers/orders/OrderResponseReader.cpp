#include "records/readers/orders/OrderResponseReader.h"

#include <cstring>

namespace ztg {
namespace {

constexpr int kOrderIdRow = 1;
constexpr int kOrderIdColumn = 0;
constexpr int kDealerInterventionColumn = 1;

} // namespace

bool OrderResponseProcessor::onField(int row, int column, const char *text)
{
    if (row == 0)
        return ACommandResponseProcessor::onField(row, column, text);
    // An answer whose status row gave no code is no success either.
    if (row != kOrderIdRow || getResultCode() != 0)
        return true;
    if (column == kOrderIdColumn)
        m_reader->setOrderID(text);
    else if (column == kDealerInterventionColumn)
        m_reader->setDealerIntervention(text && std::strcmp(text, "Y") == 0);
    return true;
}

} // namespace ztg
