// libFuzzer target of the XML protocols' documents: any bytes go through the reader and
// every handler (properties after the ampersand escaping, instruments, offers, accounts);
// nothing crashes, a document with a document type reports no tag, and every record's
// texts come from the input.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "common/xml/XmlParser.h"
#include "protocols/desk/InstrumentsTable.h"
#include "protocols/rtmp/InstrumentsSAXParser.h"
#include "protocols/rtmp/OffersSAXParser.h"
#include "protocols/rtmp/PermissionDefaults.h"
#include "protocols/rtmp2/RTMP2XML.h"
#include "protocols/xml/BareAmpersands.h"
#include "protocols/xml/CommandSAXParser.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace ztg;

// Both lookups answer null, so a parser finds every instrument unknown, even one it has just
// delivered. update owns the record, adds up its three text lengths and frees it on return.
class CountingInstruments final : public TThreadSafeAddRefImpl<InstrumentsTable>
{
public:
    std::shared_ptr<const InstrumentInfo> findByInstrument(const char *) override { return nullptr; }
    std::shared_ptr<const InstrumentInfo> findByOfferID(const char *) override { return nullptr; }
    void update(std::unique_ptr<InstrumentInfo> record) override
    {
        total += record->OfferID.size() + record->Instr.size() + record->ValueDate.size();
    }
    std::size_t total = 0;
};

struct CountingOffers final : OfferRecordTarget
{
    void addOffer(const OfferFields &offer) override { total += offer.OfferID.size() + offer.QuoteID.size(); }
    std::size_t total = 0;
};

struct CountingAccounts final : AccountRecordTarget
{
    void addAccount(const AccountFields &account) override { total += account.AccountID.size(); }
    std::size_t total = 0;
};

// Passes pointer and length, so the text needs no terminating zero and may hold zero bytes. The
// callers ignore the result, as malformed input is expected here.
template <class Handler>
bool parse(std::string_view text, Handler &handler)
{
    return XmlParser::Parse(text.data(), text.size(), &handler);
}

/// Reports whether any start tag came through.
struct AnyTag final : IXmlParserHandler
{
    void startElement(const char *, const char **) override { seen = true; }
    bool seen = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    AnyTag any;
    parse(text, any);
    // The test looks at the very first bytes only: a document with a space or an XML declaration
    // before its document type is not held to this rule.
    if (any.seen && text.starts_with("<!DOCTYPE"))
        std::abort(); // a document that begins with its type declaration reports nothing

    // Both property handlers write to this one collection, the first from the escaped copy and the
    // second from the raw text, so the size check below covers their sum.
    SystemPropertyPairs properties;
    CommandSAXParser commands(properties);
    const std::string escaped = xml::escapeBareAmpersands(text);
    parse(escaped, commands);
    RTMP2XML::SystemPropertiesParser rules(properties);
    parse(text, rules);
    std::size_t propertyTexts = 0;
    for (const auto &[name, value] : properties)
        propertyTexts += name.size() + value.size();
    // Two parses may each yield at most the length of what they read. The escaped length is used
    // because escaping can lengthen the text: if 100 bytes become 104, the limit is 208.
    if (propertyTexts > 2 * escaped.size())
        std::abort();
    // Called after the size check, since default properties do not come from the input and would
    // upset the sum.
    addDefaultPermissionProperties(properties);

    // Shared by both instrument parsers, so its total is the sum of two passes over the same text.
    const auto instruments = makeRef<CountingInstruments>();
    InstrumentsSAXParser rtmpInstruments(instruments.get());
    parse(text, rtmpInstruments);
    RTMP2XML::InstrumentsParser rtmp2Instruments(instruments.get());
    parse(text, rtmp2Instruments);

    CountingOffers offers;
    OffersSAXParser rtmpOffers(offers);
    parse(text, rtmpOffers);
    RTMP2XML::OffersParser rtmp2Offers(offers);
    parse(text, rtmp2Offers);

    CountingAccounts accounts;
    RTMP2XML::AccountsParser rtmp2Accounts(accounts);
    parse(text, rtmp2Accounts);

    // The factors are texts counted per record times parsers: three by two for instruments, two by
    // two for offers. Accounts have one text and one parser, so their factor of 2 leaves slack.
    // For 50 bytes the limits are 300, 200 and 100; for empty input every total must be 0.
    if (instruments->total > 6 * size || offers.total > 4 * size || accounts.total > 2 * size)
        std::abort();
    return 0;
}
