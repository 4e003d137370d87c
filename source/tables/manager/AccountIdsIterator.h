#pragma once
// A walk over the AccountIDs of the manager's accounts table, for commands sent once per
// account. begin fails unless the accounts table is Refreshed.
// Ownership: owned by its user; it holds the accounts table of the current walk.
// Threads: one walk on one thread at a time.
#include "IAccountIdsIterator.h"
#include "IZTGTableIterator.h"
#include "common/Ref.h"
#include "protocols/desk/ICommonTableManager.h"

namespace ztg {

class AccountIdsIterator final : public IAccountIdsIterator
{
public:
    explicit AccountIdsIterator(ICommonTableManager &manager) : m_manager(manager) {}

    bool begin() override;
    bool next() override;
    const char *getAccountID() override;

private:
    ICommonTableManager &m_manager;
    Ref<IZTGTable> m_accounts;
    IZTGTableIterator m_position;
    Ref<IZTGAccountRow> m_row;
};

} // namespace ztg
