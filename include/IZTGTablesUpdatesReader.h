#pragma once
// The rows of one pushed table update (IZTGResponseListener::onTablesUpdates), read
// through IZTGResponseReaderFactory::createTablesUpdatesReader: entry i is one row with
// its table and its update kind, in the order the server sent them.
// Ownership: the row getters return a reference the caller releases; the reader keeps
// its own on every row until it is destroyed.
// Refused calls: a position of -1 or past the end gives -1 from getUpdateType and
// getUpdateTable and null from the row getters; so does a row getter asked for a row of
// another table.
// Threads: filled before it is handed out and read-only afterwards: any thread.
#include "IAddRef.h"
#include "IZTGAccountRow.h"
#include "IZTGClosedTradeRow.h"
#include "IZTGMessageRow.h"
#include "IZTGOfferRow.h"
#include "IZTGOrderRow.h"
#include "IZTGTradeRow.h"
#include "ZTGTypes.h"
#include "ZTGUpdateTypes.h"

class ZTG_API IZTGTablesUpdatesReader : public IAddRef
{
public:
    IZTGTablesUpdatesReader(const IZTGTablesUpdatesReader &);
    IZTGTablesUpdatesReader(IZTGTablesUpdatesReader &&);
    IZTGTablesUpdatesReader &operator=(const IZTGTablesUpdatesReader &);
    IZTGTablesUpdatesReader &operator=(IZTGTablesUpdatesReader &&);
    ~IZTGTablesUpdatesReader() override;

    /// The server time of the push (OLE date, UTC); 0.0 when its header carried none.
    virtual double getServerTime() = 0;
    /// The number of rows.
    virtual int size() = 0;
    virtual ZTGTableUpdateType getUpdateType(int index) = 0;
    virtual ZTGTableType getUpdateTable(int index) = 0;
    virtual IZTGOfferRow *getOfferRow(int index) = 0;
    virtual IZTGAccountRow *getAccountRow(int index) = 0;
    virtual IZTGOrderRow *getOrderRow(int index) = 0;
    virtual IZTGTradeRow *getTradeRow(int index) = 0;
    virtual IZTGClosedTradeRow *getClosedTradeRow(int index) = 0;
    virtual IZTGMessageRow *getMessageRow(int index) = 0;

protected:
    IZTGTablesUpdatesReader();
};
