/*
 * Adds the QEL login steps to the common provider: it names two requests and later spreads their
 * answers over the trade desk. System properties are requested first, so with answers in the same
 * order the table manager has its currency and unit settings before the instruments are loaded.
 * The base class holds the reference on the request factory, and this class keeps a plain pointer
 * to the same object for QEL-only calls.
 */
#include "protocols/qel/QelProtocolProvider.h"

#include "common/Ref.h"
#include "protocols/factories/ProtocolFactories.h"

#include <algorithm>
#include <cstdlib>

namespace ztg {
namespace {

constexpr int kSystemPropertiesKind = 3;
constexpr int kInstrumentsKind = 139;
constexpr int kOffersKind = 9;
constexpr int kAccountsKind = 5;

} // namespace

// Creates the factory before the base is built, so that the private constructor can give the same
// object to the base and to m_qelRequests.
QelProtocolProvider::QelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
    : QelProtocolProvider(makeRef<QelRequestFactory>(tradeConnection, session, session), tradeConnection)
{
}

// The reference is copied into the base, not moved, because requests is read again for
// m_qelRequests after the base has been initialised.
QelProtocolProvider::QelProtocolProvider(Ref<QelRequestFactory> requests, transport::IUserSession *tradeConnection)
    : ProtocolProviderBase(requests,
                           makeQelResponseReaderFactory(tradeConnection ? tradeConnection->getSessionID() : nullptr)),
      m_qelRequests(requests.get())
{
}

// Either list may be null. When both are given and start empty, requests[i] belongs to kinds[i],
// the pairing that processInitialResponses expects of its answers.
void QelProtocolProvider::createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds)
{
    for (const int kind : {kSystemPropertiesKind, kInstrumentsKind}) {
        if (requests)
            requests->push_back(m_qelRequests->createCommandRequest(kind));
        if (kinds)
            kinds->push_back(kind);
    }
}

void QelProtocolProvider::processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                                  const std::vector<const char *> &texts)
{
    if (!tradeDesk)
        return;
    const Ref<ICommonTableManager> tables = Ref<ICommonTableManager>::adopt(tradeDesk->getTablesManager());
    // Stops at the shorter list, so a kind without a text, or a text without a kind, is ignored.
    const std::size_t count = std::min(kinds.size(), texts.size());
    for (std::size_t i = 0; i < count; ++i) {
        switch (kinds[i]) {
        case kSystemPropertiesKind:
            // The properties are loaded before the table manager is tested, so they reach the
            // trade desk even when there is no manager. The settings step below reads what this
            // call has stored.
            if (!processSystemProperties(*tradeDesk, texts[i]) || !tables)
                return;
            applyLoginSettings(*tradeDesk, *tables);
            break;
        case kInstrumentsKind:
            if (!tables)
                return;
            tables->loadInitialInstruments(texts[i]);
            break;
        case kOffersKind:
        case kAccountsKind:
            if (!tables)
                return;
            // The two kinds share this branch: 9 loads Offers and 5 loads Accounts.
            tables->loadInitialTable(kinds[i] == kOffersKind ? Offers : Accounts, texts[i]);
            break;
        default:
            break;
        }
    }
}

void QelProtocolProvider::applyLoginSettings(TradeDesk &tradeDesk, ICommonTableManager &tables)
{
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    if (!properties)
        return;
    // Gives 0 for an absent property and for text that does not start with a number; "100000"
    // gives 100000 and "2.5" gives 2.
    const auto number = [&](const char *name) {
        const char *value = properties->findProperty(name);
        return value ? std::atoi(value) : 0;
    };
    // An absent currency is passed on as "", which replaces the manager's value, unlike the
    // precision below.
    const char *currency = properties->findProperty("BASE_CRNCY");
    tables.setBaseCurrency(currency ? currency : "");
    tables.setDefaultBaseUnitSize(number("BASE_UNIT_SIZE"));
    if (properties->findProperty("BASE_CRNCY_PRECISION")) // absent: the manager keeps its 2
        tables.setBaseCurrencyPrecision(number("BASE_CRNCY_PRECISION"));
    tables.readMarkupSettings(*properties);
}

bool QelProtocolProvider::processSystemProperties(TradeDesk &tradeDesk, const char *text)
{
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    if (!properties)
        return false;
    // Must come before the lookup, which reads the properties just loaded.
    properties->loadResultSet(text);
    const char *nonChanged = properties->findProperty("NON_CHANGED_VALUE");
    // An absent or empty property leaves the unchanged-field text as it was.
    if (nonChanged && *nonChanged)
        setNonChangedValue(nonChanged);
    return true;
}

void QelProtocolProvider::setRequestContext(transport::IUserSession *chartConnection)
{
    m_qelRequests->setRequestContext(chartConnection);
}

Ref<IProtocolProvider> makeQelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeRef<QelProtocolProvider>(tradeConnection, session);
}

} // namespace ztg
