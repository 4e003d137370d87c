#pragma once
// What the session, the trade desk and the protocols' factories hold of a login's table
// manager: a reference-counted object. The tables subsystem gives it its operations;
// until it does, the operations below answer "none", which the request factories report
// as a refusal.
//
// Ownership: getters that return a table take a reference for the caller.
// Threads: any thread; the tables guard themselves.
#include "IAddRef.h"
#include "ZTGTypes.h"

namespace ztg {

class InstrumentsTable;
class OffersTable;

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
    virtual OffersTable *getOffersTable() { return nullptr; }
    /// Whether the manager keeps the login's tables (IZTGSession::useTableManager); No
    /// until the tables subsystem says otherwise.
    virtual ZTGTableManagerMode getMode() { return No; }
};

} // namespace ztg
