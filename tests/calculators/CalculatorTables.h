/*
 * Makes the input rows of calculator tests by hand: instrument records go into a live
 * TablesManager through its instruments table, property text is parsed into a SystemProperties,
 * and account rows are built on their own, outside a table. The two field structs hold defaults,
 * so a case names only the values it depends on. Ids and instrument names have no default and are
 * null if left out.
 */
#pragma once
// A login's table manager with instruments put in by hand, for the calculators' tests.
#include "records/properties/SystemProperties.h"
#include "tables/manager/TablesManager.h"

#include <memory>
#include <string>

namespace ztg::testing {

struct InstrumentFields
{
    const char *offerId;
    const char *name;
    const char *permissions = "";
    const char *tradingStatus = "T";
    int instrumentType = 0;
    int baseUnitSize = 0;
    int minQuantity = 0;
    int maxQuantity = 0;
};

inline void addInstrument(TablesManager &manager, const InstrumentFields &fields)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = fields.offerId;
    record->Instr = fields.name;
    record->Permissions = fields.permissions;
    record->TradingStatus = fields.tradingStatus;
    record->InstrumentType = fields.instrumentType;
    record->BaseUnitSize = fields.baseUnitSize;
    record->MinQuantity = fields.minQuantity;
    record->MaxQuantity = fields.maxQuantity;
    // adopt takes over the reference the getter hands out, so it is released when the function
    // ends.
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(manager.getInstrumentsTable());
    instruments->update(std::move(record));
}

inline Ref<SystemProperties> propertiesOf(const std::string &pairs)
{
    Ref<SystemProperties> properties = makeRef<SystemProperties>();
    // The extra first line keeps the first pair from being the first row of the text.
    properties->loadResultSet(std::string("h\n").append(pairs).c_str());
    return properties;
}

} // namespace ztg::testing

#include "records/rows/AccountRow.h"

namespace ztg::testing {

struct AccountFields
{
    const char *accountId;
    const char *leverageProfileId = "P1";
    int baseUnitSize = 0;
    int amountLimit = 0;
};

inline Ref<AccountRow> makeAccountRow(const AccountFields &fields)
{
    auto record = std::make_unique<AccountData>();
    record->AccountID = fields.accountId;
    record->LeverageProfileID = fields.leverageProfileId;
    record->BaseUnitSize = fields.baseUnitSize;
    record->AmountLimit = fields.amountLimit;
    return makeRef<AccountRow>(std::move(record), false);
}

} // namespace ztg::testing
