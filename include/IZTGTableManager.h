#pragma once
// A login's in-memory tables (IZTGSession::getTableManager). Offers and accounts come with
// the login; every other table is loaded when it is first asked for with getTable, and
// all of them follow the server's pushes while the manager's mode is Yes.
//
// Ownership: getTable returns the table with one reference for the caller. The manager
// holds one reference on an update-batch listener from subscribe until unsubscribe.
// Threads: any thread. Loads and pushes are applied on the library's receive thread;
// update-batch listeners run there, around each batch. lockAllTables takes the tables'
// locks in the order Offers, Accounts, Orders, Trades, ClosedTrades, Messages, Summary:
// a caller that needs several table locks takes them in that order too.
#include "IAddRef.h"
#include "IZTGEventQueue.h"
#include "IZTGTable.h"
#include "IZTGTableListener.h"
#include "ZTGTypes.h"

class ZTG_API IZTGTableManager : public IAddRef
{
public:
    IZTGTableManager(const IZTGTableManager &);
    IZTGTableManager(IZTGTableManager &&);
    IZTGTableManager &operator=(const IZTGTableManager &);
    IZTGTableManager &operator=(IZTGTableManager &&);
    ~IZTGTableManager() override;

    /// The table of that type, its load started when it was never loaded (the call does
    /// not wait for it); null for a type outside 0 to 6.
    virtual IZTGTable *getTable(ZTGTableType type) = 0;
    /// TablesLoadFailed when a followed table failed, TablesLoaded when all are loaded.
    virtual ZTGTableManagerStatus getStatus() = 0;
    /// Locks all seven tables against writers (see the lock order above); re-entrant.
    virtual void lockAllTables() = 0;
    virtual void unlockAllTables() = 0;
    /// Tells the listener of the start and end of each batch of table and instrument updates.
    virtual void subscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *listener) = 0;
    /// Nothing for a listener that is not subscribed.
    virtual void unsubscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *listener) = 0;
    /// A queue of every row event of every table and of the batch bounds; null when the
    /// manager keeps none.
    virtual IZTGAllEventQueue *createAllEventQueue(bool copyRows) = 0;
    /// Stops and destroys a queue this manager made; nothing for any other.
    virtual void releaseAllEventQueue(IZTGAllEventQueue *queue) = 0;

protected:
    IZTGTableManager();
};
