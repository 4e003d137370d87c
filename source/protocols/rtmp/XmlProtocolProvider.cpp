/*
 * Drives the login of the two XML protocols: it creates the first requests, then loads the
 * documents that answer them into the trade desk and its tables. Kinds and texts arrive as
 * parallel lists and are handled in the order given. Properties are parsed into a local list, the
 * settings the provider needs are read from it, and the list is then moved into the trade desk
 * with the permission defaults added. The protocols differ in their parsers, in the kinds they
 * accept and in when they need a table manager.
 */
#include "protocols/rtmp/XmlProtocolProvider.h"

#include "protocols/factories/ProtocolFactories.h"
#include "protocols/messages/TextLookup.h"
#include "protocols/rtmp/InstrumentsSAXParser.h"
#include "protocols/rtmp/PermissionDefaults.h"
#include "protocols/rtmp/RTMPInitRequest.h"
#include "protocols/rtmp/XmlResponseReaderFactory.h"
#include "protocols/rtmp2/RTMP2XML.h"
#include "protocols/xml/BareAmpersands.h"
#include "protocols/xml/CommandSAXParser.h"
#include "protocols/xml/ServerDocument.h"

#include <algorithm>
#include <cstdlib>

namespace ztg {
namespace {

// These kinds label the login-time documents. Kind 139 is also the command code that
// createInitialRequests passes to the request factory.
constexpr int kSystemPropertiesKind = 3;
constexpr int kInstrumentsKind = 139;
constexpr int kAccountsKind = 5;
constexpr int kOffersKind = 9;

const char *textOrEmpty(const char *text) { return text ? text : ""; }

// The getter's result comes with a reference, which adopt takes over and releases when the Ref
// goes out of scope.
Ref<ICommonTableManager> tablesOf(TradeDesk &tradeDesk)
{
    return Ref<ICommonTableManager>::adopt(tradeDesk.getTablesManager());
}

bool keepsSystemProperties(TradeDesk &tradeDesk)
{
    return Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties()) != nullptr;
}

// The first pair of that name wins. The pointer leads into the list, so it is good only until the
// list is changed or moved.
const char *findPair(const SystemPropertyPairs &pairs, std::string_view name)
{
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto &pair) { return pair.first == name; });
    return found == pairs.end() ? nullptr : found->second.c_str();
}

// The parse result is not used and no table status is set, in contrast to loadTable. The local Ref
// keeps the table alive during the parse.
template <class Handler>
void loadInstruments(ICommonTableManager &tables, const char *text)
{
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(tables.getInstrumentsTable());
    Handler handler(instruments.get());
    xml::parseServerDocument("instruments document", text, handler);
}

/// Fills a table through its target; the table is then Refreshed, or Failed when the
/// document did not parse. A manager without the table is left alone.
template <class Handler, class Target>
void loadTable(ICommonTableManager &tables, ZTGTableType table, Target *target, const char *what, const char *text)
{
    if (!target)
        return;
    Handler handler(*target);
    // The status is set after the parse, so the table is not reported as Refreshed while its rows
    // are still being added.
    const bool parsed = xml::parseServerDocument(what, text, handler);
    tables.setTableStatus(table, parsed ? Refreshed : Failed);
}

} // namespace

// The base is initialised before m_xmlRequests, so requests is copied into it, not moved: a
// moved-from reference could no longer supply the pointer. The raw pointer stays good as long as
// the base holds its reference.
XmlProtocolProvider::XmlProtocolProvider(Ref<RTMPRequestFactory> requests, Ref<ResponseReaderFactory> readers)
    : ProtocolProviderBase(requests, std::move(readers)), m_xmlRequests(requests.get())
{
}

// Both lists are appended to and either may be null. Their order corresponds: the start message
// stands for kind 3 and the command for kind 139.
void XmlProtocolProvider::createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds)
{
    if (kinds) {
        kinds->push_back(kSystemPropertiesKind);
        kinds->push_back(kInstrumentsKind);
    }
    if (!requests)
        return;
    requests->push_back(makeRef<RTMPInitRequest>().detach());
    // A null result is pushed too, which keeps the requests in step with the kinds.
    requests->push_back(m_xmlRequests->createCommandRequest(kInstrumentsKind));
}

RTMPProtocolProvider::RTMPProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
    : XmlProtocolProvider(makeRef<RTMPRequestFactory>(tradeConnection, session), makeRtmpResponseReaderFactory())
{
}

void RTMPProtocolProvider::processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                                   const std::vector<const char *> &texts)
{
    if (!tradeDesk)
        return;
    // Only complete pairs are handled: kinds 3 and 139 with a single text load just the
    // properties.
    const std::size_t count = std::min(kinds.size(), texts.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds[i] == kSystemPropertiesKind) {
            if (!processSystemProperties(*tradeDesk, texts[i]))
                return;
        } else if (kinds[i] == kInstrumentsKind) {
            // The manager is looked up only when an instruments document comes up, so properties
            // that precede it are installed even without one.
            const Ref<ICommonTableManager> tables = tablesOf(*tradeDesk);
            if (!tables)
                return;
            loadInstruments<InstrumentsSAXParser>(*tables, texts[i]);
        }
    }
}

// False means only that the trade desk has no property store, which ends the caller's loop. A
// document that does not parse still gives true, and the permission defaults are installed with
// whatever pairs were read.
bool RTMPProtocolProvider::processSystemProperties(TradeDesk &tradeDesk, const char *text)
{
    if (!keepsSystemProperties(tradeDesk))
        return false;
    // The ampersands have to be escaped before the parse, since a bare one is not well-formed XML.
    const std::string document = xml::escapeBareAmpersands(textOrEmpty(text));
    SystemPropertyPairs properties;
    CommandSAXParser handler(properties);
    xml::parseServerDocument("system properties document", document.c_str(), handler);
    const char *subscription = findPair(properties, "RTMP_SYMBOL_SUBSCR_ENABLED");
    // The flag is worked out before the list is moved away below, because subscription points into
    // it. A missing property counts as disabled, and "y" counts like "Y".
    const bool subscriptionEnabled = subscription && equalsNoCase(subscription, "Y");
    installXmlSystemProperties(tradeDesk, std::move(properties));
    tradeDesk.setSymbolSubscriptionEnabled(subscriptionEnabled);
    return true;
}

RTMP2ProtocolProvider::RTMP2ProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
    : XmlProtocolProvider(makeRef<RTMPRequestFactory>(tradeConnection, session), makeRtmp2ResponseReaderFactory())
{
}

void RTMP2ProtocolProvider::processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                                    const std::vector<const char *> &texts)
{
    // The manager is required before the loop, so without one even the system properties are not
    // loaded, unlike in RTMPProtocolProvider.
    const Ref<ICommonTableManager> tables = tradeDesk ? tablesOf(*tradeDesk) : nullptr;
    if (!tables)
        return;
    const std::size_t count = std::min(kinds.size(), texts.size());
    for (std::size_t i = 0; i < count; ++i) {
        switch (kinds[i]) {
        case kInstrumentsKind:
            loadInstruments<RTMP2XML::InstrumentsParser>(*tables, texts[i]);
            break;
        case kSystemPropertiesKind:
            // A missing property store ends the whole loop: with kinds 139, 3, 9 the instruments
            // are loaded but the offers are not.
            if (!processSystemProperties(*tradeDesk, *tables, texts[i]))
                return;
            break;
        case kAccountsKind:
            loadTable<RTMP2XML::AccountsParser>(*tables, Accounts, tables->getAccountsRecordTarget(),
                                                "accounts document", texts[i]);
            break;
        case kOffersKind:
            loadTable<RTMP2XML::OffersParser>(*tables, Offers, tables->getOffersRecordTarget(), "offers document",
                                              texts[i]);
            break;
        default:
            break;
        }
    }
}

bool RTMP2ProtocolProvider::processSystemProperties(TradeDesk &tradeDesk, ICommonTableManager &tables,
                                                    const char *text)
{
    if (!keepsSystemProperties(tradeDesk))
        return false;
    SystemPropertyPairs properties;
    RTMP2XML::SystemPropertiesParser handler(properties);
    xml::parseServerDocument("system properties document", text, handler);
    // Both settings are read before the list is moved into the trade desk. A property that is
    // absent leaves the manager's current value alone.
    if (const char *currency = findPair(properties, "BASE_CRNCY"))
        tables.setBaseCurrency(currency);
    // atoi reads the leading number, so "10000" gives 10000, and a text without one gives 0.
    if (const char *unitSize = findPair(properties, "BASE_UNIT_SIZE"))
        tables.setDefaultBaseUnitSize(std::atoi(unitSize));
    installXmlSystemProperties(tradeDesk, std::move(properties));
    return true;
}

Ref<IProtocolProvider> makeRtmpProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeRef<RTMPProtocolProvider>(tradeConnection, session);
}

Ref<IProtocolProvider> makeRtmp2ProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeRef<RTMP2ProtocolProvider>(tradeConnection, session);
}

// The provider constructors above take their readers from these two functions, which make a new
// factory at each call.
Ref<ResponseReaderFactory> makeRtmpResponseReaderFactory() { return makeRef<RTMPResponseReaderFactory>(); }
Ref<ResponseReaderFactory> makeRtmp2ResponseReaderFactory() { return makeRef<RTMP2ResponseReaderFactory>(); }

} // namespace ztg
