#pragma once
// What a table of the table manager needs of its manager to load itself: the session,
// the request factory of the login's protocol, the instruments and markup flags that
// offer rows are made with, and its sibling tables (a trader's orders and trades are
// asked for account by account; the summary follows the trades).
//
// Ownership: getters return references for the caller. The manager outlives every call a
// table makes through it: it detaches its tables (TableLoadContext pointer cleared) before
// it releases them.
// Threads: any thread.
#include "IZTGRequestFactory.h"
#include "IZTGTable.h"
#include "common/Ref.h"
#include "protocols/desk/InstrumentsTable.h"
#include "protocols/desk/TableSession.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "records/instruments/OfferRowFactory.h"

namespace ztg {

class TableLoadContext
{
public:
    /// The session, or null before setSession.
    virtual TableSession *loadSession() = 0;
    /// The request factory of the login's protocol, or null.
    virtual Ref<IZTGRequestFactory> refreshRequestFactory() = 0;
    virtual Ref<InstrumentsTable> offerInstruments() = 0;
    virtual MarkupFlags offerMarkup() = 0;
    /// The response-reader factory of the login's protocol, or null.
    virtual Ref<ResponseReaderFactory> protocolReaders() { return nullptr; }
    virtual Ref<IZTGAccountsTable> loadedAccounts() = 0;
    /// Starts the load of the table of that type (the summary's is the trades').
    virtual void refreshTableOfType(ZTGTableType type) = 0;
    /// The trades table's new status, which the summary takes.
    virtual void onTradesStatus(ZTGTableStatus status) = 0;

protected:
    ~TableLoadContext() = default;
};

} // namespace ztg
