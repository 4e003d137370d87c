#pragma once
// What the session, the trade desk and the protocols' factories hold of a login's table
// manager: a reference-counted object. The tables subsystem gives it its operations;
// until it does, the operations below answer "none", which the request factories report
// as a refusal.
//
// Ownership: getters that return a table take a reference for the caller.
// Threads: any thread; the tables guard themselves.
#include "IAddRef.h"
#include "IZTGTable.h"
#include "IZTGTableListener.h"
#include "ZTGTypes.h"

namespace ztg {

class InstrumentsTable;
class TableSession;

class ICommonTableManager : public IAddRef
{
public:
    /// The instruments table with a reference for the caller, or null.
    virtual InstrumentsTable *getInstrumentsTable() { return nullptr; }
    /// The number of rows of the table of that type, its refresh started when its status
    /// is Initial (as IZTGTableManager::getTable does); -1 when the manager has no such
    /// table.
    virtual int getTableSize(ZTGTableType table) { return -1; }
    /// The offers table with a reference for the caller, or null.
    virtual IZTGOffersTable *getOffersTable() { return nullptr; }
    /// Whether the manager keeps the login's tables (IZTGSession::useTableManager); No
    /// until the tables subsystem says otherwise.
    virtual ZTGTableManagerMode getMode() { return No; }
    /// The table of that type with a reference for the caller (its interface is the one
    /// the type names: IZTGOffersTable for Offers, ...), or null.
    virtual IZTGTable *getTableByType(ZTGTableType) { return nullptr; }
    /// The session that owns the manager (it outlives the manager), or null.
    virtual TableSession *getSession() { return nullptr; }
    /// The system property "BASE_CRNCY" of the login; empty before it is read.
    virtual const char *getBaseCurrency() { return ""; }
    /// The least BaseUnitSize of the accounts ("BASE_UNIT_SIZE" for an account without one).
    virtual int getLeastBaseUnitSize() { return 0; }
    /// The number of decimals of the base currency ("BASE_CRNCY_PRECISION", 2 when absent).
    virtual int getBaseCurrencyPrecision() { return 2; }
    /// Adds (with a reference) or removes a listener of the bounds of each batch of
    /// server updates.
    virtual void subscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) {}
    virtual void unsubscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) {}
};

} // namespace ztg
