#pragma once
// Fakes of what the XML handlers fill: an instruments table that keeps every record it
// is given, offers and accounts targets that keep every record, and a table manager that
// hands them out and records the statuses and settings the protocol sets.
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/InstrumentsTable.h"
#include "protocols/desk/XmlRecords.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ztg::fake {

class RecordingInstrumentsTable final : public TThreadSafeAddRefImpl<InstrumentsTable>
{
public:
    std::shared_ptr<const InstrumentInfo> findByInstrument(const char *instrument) override
    {
        for (const auto &record : updates)
            if (instrument && record->Instr == instrument)
                return record;
        return nullptr;
    }
    std::shared_ptr<const InstrumentInfo> findByOfferID(const char *) override { return nullptr; }
    void update(std::unique_ptr<InstrumentInfo> record) override { updates.push_back(std::move(record)); }

    std::vector<std::shared_ptr<const InstrumentInfo>> updates;
};

struct RecordingOffers final : OfferRecordTarget
{
    void addOffer(const OfferFields &offer) override { offers.push_back(offer); }
    std::vector<OfferFields> offers;
};

struct RecordingAccounts final : AccountRecordTarget
{
    void addAccount(const AccountFields &account) override { accounts.push_back(account); }
    std::vector<AccountFields> accounts;
};

class XmlTableManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    InstrumentsTable *getInstrumentsTable() override { return instruments.share(); }
    OfferRecordTarget *getOffersRecordTarget() override { return &offers; }
    AccountRecordTarget *getAccountsRecordTarget() override { return &accounts; }
    void setTableStatus(ZTGTableType table, ZTGTableStatus status) override { statuses[table] = status; }
    void setBaseCurrency(const char *currency) override { baseCurrency = currency; }
    void setDefaultBaseUnitSize(int size) override { baseUnitSize = size; }

    Ref<RecordingInstrumentsTable> instruments = makeRef<RecordingInstrumentsTable>();
    RecordingOffers offers;
    RecordingAccounts accounts;
    std::map<ZTGTableType, ZTGTableStatus> statuses;
    std::optional<std::string> baseCurrency;
    std::optional<int> baseUnitSize;
};

} // namespace ztg::fake
