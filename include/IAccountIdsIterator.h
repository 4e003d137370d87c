#pragma once
// A walk over account ids, for commands sent once per account
// (IZTGInternalDealerRequestFactory::createCommandRequestByAccounts). A host implements
// it over its own list, or uses the one the library's tables give.
// Ownership: owned by its caller; the factory only walks it during the call, from the
// calling thread. getAccountID's text must stay valid until the next call of next().
namespace ztg {

class IAccountIdsIterator
{
public:
    virtual ~IAccountIdsIterator() = default;

    /// Starts the walk; false unless the accounts are known (the Accounts table is Refreshed).
    virtual bool begin() = 0;
    /// Moves to the next account; false at the end.
    virtual bool next() = 0;
    /// The current account's id, valid until the next call of next().
    virtual const char *getAccountID() = 0;
};

} // namespace ztg
