#pragma once
// What the session, the trade desk and the protocols' factories hold of a login's table
// manager: the exported IZTGTableManager and what the library itself asks of it. The
// tables subsystem gives it its operations; a manager that does not override one answers
// "none", which the request factories report as a refusal.
//
// Ownership: getters that return a table take a reference for the caller.
// Threads: any thread; the tables guard themselves. The login-time setters and loads run
// on the login thread before the host sees the manager.
#include "IAddRef.h"
#include "IZTGTable.h"
#include "IZTGTableListener.h"
#include "IZTGTableManager.h"
#include "ZTGTypes.h"
#include "protocols/desk/AccountPropertiesTarget.h"
#include "protocols/desk/AccountsPropertiesRecords.h"
#include "protocols/desk/XmlRecords.h"

class IZTGOffersTableResponseReader;
class IZTGAccountsTableResponseReader;

namespace ztg {

class InstrumentsTable;
class SystemPropertiesStore;
class TableSession;

class ICommonTableManager : public IZTGTableManager
{
public:
    // ---- IZTGTableManager ---------------------------------------------------------------
    IZTGTable *getTable(ZTGTableType type) override { return getTableByType(type); }
    ZTGTableManagerStatus getStatus() override { return TablesLoading; }
    void lockAllTables() override {}
    void unlockAllTables() override {}
    /// Adds (with a reference) or removes a listener of the bounds of each batch of
    /// server updates.
    void subscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) override {}
    void unsubscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *) override {}
    IZTGAllEventQueue *createAllEventQueue(bool) override { return nullptr; }
    void releaseAllEventQueue(IZTGAllEventQueue *) override {}

    // ---- Inside the library -------------------------------------------------------------
    /// addRef, unless the manager's last reference is gone (false then): how a table that
    /// outlives its manager finds out.
    virtual bool addRefUnlessGoing()
    {
        addRef();
        return true;
    }
    /// The instruments table with a reference for the caller, or null.
    virtual InstrumentsTable *getInstrumentsTable() { return nullptr; }
    /// Where accounts-properties answers go (it lives as long as the manager), or null.
    virtual AccountPropertiesTarget *getAccountsPropertiesTarget() { return nullptr; }
    /// The accounts-properties table with a reference for the caller, or null.
    virtual AccountsPropertiesRecords *getAccountsPropertiesTable() { return nullptr; }
    /// The number of rows of the table of that type, its refresh started when its status
    /// is Initial (as IZTGTableManager::getTable does); -1 when the manager has no such
    /// table.
    virtual int getTableSize(ZTGTableType) { return -1; }
    /// The offers table with a reference for the caller, or null.
    virtual IZTGOffersTable *getOffersTable() { return nullptr; }
    /// Whether the manager keeps the login's tables (IZTGSession::useTableManager); No
    /// until the tables subsystem says otherwise.
    virtual ZTGTableManagerMode getMode() { return No; }
    /// The table of that type with a reference for the caller (its interface is the one
    /// the type names: IZTGOffersTable for Offers, ...), or null. Starts no load.
    virtual IZTGTable *getTableByType(ZTGTableType) { return nullptr; }
    /// The session that owns the manager (it outlives the manager), or null.
    virtual TableSession *getSession() { return nullptr; }
    /// The account of a per-account manager; empty for the session's.
    virtual const char *getAccountID() { return ""; }
    /// The system property "BASE_CRNCY" of the login; empty before it is read.
    virtual const char *getBaseCurrency() { return ""; }
    /// The least BaseUnitSize of the accounts ("BASE_UNIT_SIZE" for an account without one).
    virtual int getLeastBaseUnitSize() { return 0; }
    /// The number of decimals of the base currency ("BASE_CRNCY_PRECISION", 2 when absent).
    virtual int getBaseCurrencyPrecision() { return 2; }
    /// New commission rules are Ready: the trades recompute their close commission (with
    /// events) and the summary rows their sums.
    virtual void recalculateCommissions() {}

    // ---- What the protocol provider sets from the login's results ------------------------
    virtual void setBaseCurrency(const char *) {}
    virtual void setDefaultBaseUnitSize(int) {}
    virtual void setBaseCurrencyPrecision(int) {}
    /// Reads the markup flags ("CalcLowByBid", "CalcHiByBid") of the login's properties.
    virtual void readMarkupSettings(SystemPropertiesStore &) {}
    /// The "INSTRMT" result set of the login into the instruments table.
    virtual void loadInitialInstruments(const char *) {}
    /// The login's result set of an offers or accounts table into it; the table is
    /// Refreshed afterwards.
    virtual void loadInitialTable(ZTGTableType, const char *) {}

    // What the XML protocols fill themselves at login. The targets belong to the manager
    // and live as long as it; null when it keeps no such table.
    virtual OfferRecordTarget *getOffersRecordTarget() { return nullptr; }
    virtual AccountRecordTarget *getAccountsRecordTarget() { return nullptr; }
    /// The load status of a table the protocol filled (Refreshed, or Failed for a document
    /// that did not parse).
    virtual void setTableStatus(ZTGTableType, ZTGTableStatus) {}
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
