/*
 * Reads a received snapshot message into quotes with their price entries. parse walks the quote
 * list and hands each non-null group to readQuote, which walks the entry list and does the same
 * with readEntry. Ownership moves back up that path through unique_ptr. A new parse replaces the
 * quotes of the one before.
 */
#include "protocols/responses/CLevel2MarketDataSnapshot.h"

#include "protocols/requests/FixDateTime.h"
#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <cstring>
#include <ctime>

namespace ztg {
namespace {

using transport::IFixDefs;

// Pairs a wire entry type with the CMDPriceEntry::Type value stored for it.
struct EntryTypeName
{
    const char *wireType;
    int type;
};

/// The entry types a quote keeps, in the order they are compared.
constexpr EntryTypeName kEntryTypes[] = {
    {IFixDefs::MDENTRYTYPE_BID, CMDPriceEntry::Bid},
    {IFixDefs::MDENTRYTYPE_ASK, CMDPriceEntry::Ask},
    {IFixDefs::MDENTRYTYPE_HIGH, CMDPriceEntry::High},
    {IFixDefs::MDENTRYTYPE_LOW, CMDPriceEntry::Low},
};

// 0 can stand for no match because the CMDPriceEntry::Type values start at 1.
int entryTypeOf(const char *wireType)
{
    if (wireType)
        for (const EntryTypeName &entry : kEntryTypes)
            if (std::strcmp(wireType, entry.wireType) == 0)
                return entry.type;
    return 0;
}

std::unique_ptr<CMDPriceEntry> readEntry(const transport::IFieldGroup &group)
{
    const int type = entryTypeOf(group.getString(IFixDefs::FLDTAG_MDENTRYTYPE));
    // An unlisted type gives null, which readQuote drops, so the entry's price and amount are not
    // even read.
    if (!type)
        return nullptr;
    auto entry = std::make_unique<CMDPriceEntry>(type, group.getDouble(IFixDefs::FLDTAG_MDENTRYPX),
                                                 group.getDouble(IFixDefs::FLDTAG_ZELQMDENTRYAMOUNT));
    entry->setQuoteCondition(group.getString(IFixDefs::FLDTAG_QUOTECONDITION));
    entry->setOriginator(group.getString(IFixDefs::FLDTAG_MDENTRYORIGINATOR));
    return entry;
}

std::unique_ptr<CMDQuote> readQuote(const transport::IFieldGroup &group)
{
    auto quote = std::make_unique<CMDQuote>();
    quote->setSymbolID(group.getInt(IFixDefs::FLDTAG_ZELQSYMID));
    double seconds = group.getDouble(IFixDefs::FLDTAG_ZELQMDQUOTEDATETIME);
    // The fallback is this machine's clock in whole seconds, not a server time. A quote time of
    // 0.5 is replaced too, while 1.0 is kept.
    if (seconds < 1.0)
        seconds = static_cast<double>(std::time(nullptr));
    quote->setDateTime(utcSecondsToOleDate(seconds));
    // The volume's field is tagged with the volume entry type's text.
    quote->setVolume(group.getInt(IFixDefs::MDENTRYTYPE_VOLUME));
    if (const transport::IFieldGroupList *entries = group.getGroupList(IFixDefs::FLDTAG_ZELQMDENTRYLIST))
        for (int i = 0; i < entries->size(); ++i)
            if (const transport::IFieldGroup *entryGroup = entries->get(i))
                if (std::unique_ptr<CMDPriceEntry> entry = readEntry(*entryGroup))
                    quote->addPriceEntry(std::move(entry));
    return quote;
}

} // namespace

bool CLevel2MarketDataSnapshot::parse(transport::IFieldGroup *message)
{
    // Cleared before the list check, so a failed parse leaves no quotes from an earlier message,
    // though the request id is not touched on that path.
    m_quotes.clear();
    const transport::IFieldGroupList *quotes = message ? message->getGroupList(IFixDefs::FLDTAG_ZELQMDQUOTES) : nullptr;
    if (!quotes)
        return false;
    assignRequestId(message->getString(IFixDefs::FLDTAG_MDREQID));
    for (int i = 0; i < quotes->size(); ++i)
        if (const transport::IFieldGroup *group = quotes->get(i))
            m_quotes.push_back(readQuote(*group));
    return true;
}

} // namespace ztg
