/*
 * Walks the accounts table row by row: begin has to succeed before next yields anything, and
 * getAccountID reads the row of the last successful next, or gives null.
 */
#include "tables/manager/AccountIdsIterator.h"

namespace ztg {

bool AccountIdsIterator::begin()
{
    m_row.reset();
    m_position.reset();
    m_accounts = Ref<IZTGTable>::adopt(m_manager.getTableByType(Accounts));
    if (m_accounts && m_accounts->getStatus() == Refreshed)
        return true;
    m_accounts.reset();
    return false;
}

bool AccountIdsIterator::next()
{
    m_row.reset();
    if (!m_accounts)
        return false;
    IZTGRow *row = nullptr;
    if (!m_accounts->getNextGenericRow(m_position, row))
        return false;
    m_row = Ref<IZTGAccountRow>::adopt(dynamic_cast<IZTGAccountRow *>(row));
    // A row of another kind still carries the reference it was handed out with, so it is released
    // here and next reports false.
    if (!m_row && row)
        row->release();
    return static_cast<bool>(m_row);
}

const char *AccountIdsIterator::getAccountID() { return m_row ? m_row->getAccountID() : nullptr; }

} // namespace ztg
