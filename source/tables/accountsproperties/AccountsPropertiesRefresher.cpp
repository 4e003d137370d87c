/*
 * Turns instrument news, the bounds of instrument updates and profile changes into calls of
 * refreshAccountsProperties, which builds a request and hands it to the current session's
 * BatchRequestSender. Answers come back through that sender's BatchResponseProcessor into the
 * table. The two listeners reach the refresher through a RefresherLink, and clearing the link ends
 * their calls. Shared state is read or changed in short locked blocks, and sending or destroying a
 * sender comes after them.
 */
#include "tables/accountsproperties/AccountsPropertiesRefresher.h"

#include "tables/accountsproperties/AccountsPropertiesRefreshResponseProcessor.h"

#include <mutex>

namespace ztg {

/// Holds the refresher by a plain pointer; clear waits for a call under way.
template <class Interface>
class RefresherLink : public TThreadSafeAddRefImpl<Interface>
{
public:
    explicit RefresherLink(AccountsPropertiesRefresher *refresher) : m_refresher(refresher) {}
    void clear()
    {
        const std::lock_guard guard(m_mutex);
        m_refresher = nullptr;
    }

protected:
    template <class Call>
    void withRefresher(Call call)
    {
        // Held for the whole call, not just for the null test: clear cannot return while another
        // thread is still inside the refresher.
        const std::lock_guard guard(m_mutex);
        if (m_refresher)
            call(*m_refresher);
    }

private:
    // Recursive, so that a call which leads back to the same listener on the same thread does not
    // lock itself out.
    std::recursive_mutex m_mutex;
    AccountsPropertiesRefresher *m_refresher; // guarded by m_mutex
};

class AccountsPropertiesRefresher::InstrumentsListener final : public RefresherLink<IInstrumentsTableListener>
{
public:
    using RefresherLink::RefresherLink;
    void onInstrumentAdded(const std::shared_ptr<const InstrumentInfo> &instrument) override
    {
        if (instrument)
            withRefresher([&](AccountsPropertiesRefresher &r) { r.onInstrumentChanged(*instrument, true); });
    }
    void onInstrumentUpdated(const std::shared_ptr<const InstrumentInfo> &instrument) override
    {
        if (instrument)
            withRefresher([&](AccountsPropertiesRefresher &r) { r.onInstrumentChanged(*instrument, false); });
    }
};

class AccountsPropertiesRefresher::UpdateBatchListener final
    : public RefresherLink<IZTGUpdatesProcessStatusListener>
{
public:
    using RefresherLink::RefresherLink;
    void onTablesUpdatesProcessStatus(ZTGUpdatesProcessStatus) override {}
    void onInstrumentsUpdatesProcessStatus(ZTGUpdatesProcessStatus status) override
    {
        withRefresher([&](AccountsPropertiesRefresher &r) { r.onInstrumentsUpdatesStatus(status); });
    }
};

AccountsPropertiesRefresher::AccountsPropertiesRefresher(Ref<AccountsPropertiesTable> table,
                                                         InstrumentsTableImpl &instruments, IZTGTableManager &manager,
                                                         std::unique_ptr<ISingleRequestFactory> requests,
                                                         LeverageProfileToTrades toTrades)
    : m_table(std::move(table)), m_manager(manager), m_requests(std::move(requests)), m_toTrades(std::move(toTrades)),
      m_instrumentsListener(makeRef<InstrumentsListener>(this)),
      m_updateBatchListener(makeRef<UpdateBatchListener>(this))
{
    // Subscribed in the body, when every member, m_mutex included, is constructed: news may arrive
    // from here on.
    instruments.subscribe(m_instrumentsListener.get());
    m_manager.subscribeUpdatesProcessStatus(m_updateBatchListener.get());
}

AccountsPropertiesRefresher::~AccountsPropertiesRefresher()
{
    // Both links are cut before anything is torn down, so that no listener call meets a
    // half-destroyed refresher.
    m_instrumentsListener->clear();
    m_updateBatchListener->clear();
    m_manager.unsubscribeUpdatesProcessStatus(m_updateBatchListener.get());
    std::shared_ptr<BatchRequestSender> sender;
    {
        platform::MutexGuard guard(m_mutex);
        // Moved out under the lock but released after it, because the sender's destructor detaches
        // its response processor, which takes another mutex and may call the session.
        sender = std::move(m_sender);
    }
}

void AccountsPropertiesRefresher::setSession(TableSession *session)
{
    std::shared_ptr<BatchRequestSender> previous;
    {
        platform::MutexGuard guard(m_mutex);
        // Setting the same session again keeps its sender and with it a pending batch.
        if (session == m_session)
            return;
        m_session = session;
        // With a null session m_sender stays empty, and later refreshes return early. The old
        // sender goes when previous leaves scope, outside the lock.
        previous = std::move(m_sender);
        if (session) {
            auto processor =
                std::make_shared<AccountsPropertiesRefreshResponseProcessor>(m_table, m_tokenizers, m_parsers);
            m_sender = std::make_shared<BatchRequestSender>(
                *session, makeRef<BatchResponseProcessor>(*session, MarginRequirementsResponse, std::move(processor)));
        }
    }
}

void AccountsPropertiesRefresher::refreshAccountsProperties()
{
    std::shared_ptr<BatchRequestSender> sender;
    {
        platform::MutexGuard guard(m_mutex);
        // The copy keeps the sender alive through the send even if setSession replaces it
        // meanwhile.
        sender = m_sender;
    }
    if (!sender)
        return;
    const Ref<IZTGRequest> request = m_requests->createRequest();
    if (!request)
        return;
    // A request without children would bring no answer to end a batch, so the steps of a batch are
    // run here directly, in the same order.
    if (request->getChildrenCount() > 0) {
        sender->sendRequest(request.get());
        return;
    }
    m_table->setStatus(Refreshing);
    m_table->fireChanged();
    m_table->setStatus(Refreshed);
}

void AccountsPropertiesRefresher::onProfileRefresh3(IZTGAccountRow *account)
{
    if (m_toTrades && account)
        m_toTrades(account);
    refreshAccountsProperties();
}

void AccountsPropertiesRefresher::onInstrumentChanged(const InstrumentInfo &instrument, bool added)
{
    {
        platform::MutexGuard guard(m_mutex);
        // try_emplace leaves a stored value alone, so stored still holds the old one for the test.
        // With 2.0 stored, an update to 2.0 returns, while 2.5 is stored and refreshes. An added
        // instrument, or the first update of an unknown OfferID, refreshes whatever its value.
        const auto [stored, inserted] = m_refreshValues.try_emplace(instrument.OfferID, instrument.RefreshValue);
        if (!added && !inserted && stored->second == instrument.RefreshValue)
            return;
        stored->second = instrument.RefreshValue;
    }
    refreshNowOrAtUpdateEnd();
}

void AccountsPropertiesRefresher::refreshNowOrAtUpdateEnd()
{
    {
        platform::MutexGuard guard(m_mutex);
        if (m_lastUpdatesStatus == Started) {
            m_refreshAtUpdateEnd = true;
            return;
        }
    }
    refreshAccountsProperties();
}

void AccountsPropertiesRefresher::onInstrumentsUpdatesStatus(ZTGUpdatesProcessStatus status)
{
    bool refresh = false;
    {
        platform::MutexGuard guard(m_mutex);
        // Only the step from Started to Finished refreshes, and only if a change was noted in
        // between. A repeated Started leaves the flag set for the Finished to come.
        refresh = m_lastUpdatesStatus == Started && status == Finished && m_refreshAtUpdateEnd;
        if (refresh)
            m_refreshAtUpdateEnd = false;
        m_lastUpdatesStatus = status;
    }
    if (refresh)
        refreshAccountsProperties();
}

} // namespace ztg
