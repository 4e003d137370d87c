#pragma once
// Keeps the accounts-properties table filled: one batch of per-account requests at
// login, and again when an instrument is added or its RefreshValue changes (once per
// pushed instruments update, at its end), when an account's LeverageProfileID changes
// (the account's trades take the new id first) and when its leverage profile changed.
// A refresh started while a batch is pending joins it.
//
// Ownership: owned by its table manager, which outlives the session's calls into it; the
// instruments and update-batch listeners it registers hold a plain pointer to it, cleared
// before it goes (a call under way is waited for).
// Threads: the login thread (first refresh), the receive thread (answers, pushes), the
// thread that applies account updates. m_mutex guards the batch, the refresh values and
// the update flags; no call leaves the refresher while it is held.
#include "IZTGTableListener.h"
#include "calculators/profiles/IProfileRefreshControllerListener.h"
#include "platform/Mutex.h"
#include "records/parsers/AccountPropertiessParser.h"
#include "records/resultsets/ResultSetTokenizerFactory.h"
#include "tables/accountsproperties/BatchResponseProcessor.h"
#include "tables/accountsproperties/ISingleRequestFactory.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/manager/AccountsPropertiesTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ztg {

class AccountsPropertiesRefresher final : public IProfileRefreshControllerListener
{
public:
    /// What onProfileRefresh3 does first: the account's LeverageProfileID into its trades.
    using LeverageProfileToTrades = std::function<void(IZTGAccountRow *)>;

    AccountsPropertiesRefresher(Ref<AccountsPropertiesTable> table, InstrumentsTableImpl &instruments,
                                IZTGTableManager &manager, std::unique_ptr<ISingleRequestFactory> requests,
                                LeverageProfileToTrades toTrades);
    ~AccountsPropertiesRefresher();
    AccountsPropertiesRefresher(const AccountsPropertiesRefresher &) = delete;
    AccountsPropertiesRefresher &operator=(const AccountsPropertiesRefresher &) = delete;

    /// The session whose internal road the batches take; nothing before it is set. A
    /// pending batch of an earlier session is let go.
    void setSession(TableSession *session);
    /// Sends one request per account of the accounts table; with no account the table
    /// is Refreshed at once; without a session or with the accounts not Refreshed
    /// nothing happens.
    void refreshAccountsProperties();

    void onProfileRefresh3(IZTGAccountRow *account) override;
    void onProfileRefresh4(IZTGAccountRow *) override { refreshAccountsProperties(); }

    /// The instruments table's news, and the bounds of a pushed instruments update.
    void onInstrumentChanged(const InstrumentInfo &instrument, bool added);
    void onInstrumentsUpdatesStatus(ZTGUpdatesProcessStatus status);

private:
    class InstrumentsListener;
    class UpdateBatchListener;

    /// Refresh now, or at the end of the instruments update under way.
    void refreshNowOrAtUpdateEnd();

    const Ref<AccountsPropertiesTable> m_table;
    IZTGTableManager &m_manager;
    const std::unique_ptr<ISingleRequestFactory> m_requests;
    const LeverageProfileToTrades m_toTrades;
    ResultSetTokenizerFactory m_tokenizers;
    AccountPropertiessParserFactory m_parsers;
    Ref<InstrumentsListener> m_instrumentsListener;
    Ref<UpdateBatchListener> m_updateBatchListener;

    platform::Mutex m_mutex;
    TableSession *m_session = nullptr;                 // guarded by m_mutex
    std::shared_ptr<BatchRequestSender> m_sender;      // guarded by m_mutex
    std::map<std::string, double> m_refreshValues;     // guarded by m_mutex; by OfferID
    int m_lastUpdatesStatus = -1;                      // guarded by m_mutex; -1: none yet
    bool m_refreshAtUpdateEnd = false;                 // guarded by m_mutex
};

} // namespace ztg
