#pragma once
// A walk over the account ids of the Accounts table, for commands sent once per account
// (IZTGInternalDealerRequestFactory::createCommandRequestByAccounts).
// Owned by its caller; used from one thread at a time.
namespace ztg {

class IAccountIdsIterator
{
public:
    virtual ~IAccountIdsIterator() = default;

    /// Starts the walk; false unless the Accounts table is Refreshed.
    virtual bool begin() = 0;
    /// Moves to the next account; false at the end.
    virtual bool next() = 0;
    /// The current account's id, valid until the next call of next().
    virtual const char *getAccountID() = 0;
};

} // namespace ztg
