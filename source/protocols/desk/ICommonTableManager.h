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
#include "protocols/desk/XmlRecords.h"

class IZTGOffersTableResponseReader;
class IZTGAccountsTableResponseReader;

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
    /// The number of decimals of the base currency ("BASE_CRNCY_PRECISION", 2 when absent).
    virtual int getBaseCurrencyPrecision() { return 2; }
    /// Adds (with a reference) or removes a listener of the bounds of each batch of
    /// server updates.
    virtual void subscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) {}
    virtual void unsubscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) {}

    // What the XML protocols fill themselves at login. The targets belong to the manager
    // and live as long as it; null when it keeps no such table.
    virtual OfferRecordTarget *getOffersRecordTarget() { return nullptr; }
    virtual AccountRecordTarget *getAccountsRecordTarget() { return nullptr; }
    /// The load status of a table the protocol filled (Refreshed, or Failed for a document
    /// that did not parse).
    virtual void setTableStatus(ZTGTableType, ZTGTableStatus) {}
    /// "BASE_CRNCY" and "BASE_UNIT_SIZE" as the protocol read them.
    virtual void setBaseCurrency(const char *) {}
    virtual void setDefaultBaseUnitSize(int) {}
    /// A new offers (accounts) reader for the host with one reference, and through target
    /// what fills it (owned by the reader); null when the manager makes none.
    virtual IZTGOffersTableResponseReader *createOffersReader(OfferRecordTarget *&target)
    {
        target = nullptr;
        return nullptr;
    }
    virtual IZTGAccountsTableResponseReader *createAccountsReader(AccountRecordTarget *&target)
    {
        target = nullptr;
        return nullptr;
    }
};

} // namespace ztg
