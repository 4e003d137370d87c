/*
 * Keeps two things per row, the current parser and the kind, and decides from both at the row's
 * end whether anything is appended. Column 0 must arrive first: it selects the parser and resets
 * the kind, and record fields that come without a parser are skipped. Parsers are cached by table
 * index, so later rows of the same table reuse the one already made.
 */
#include "records/readers/updates/QelMessageProcessor.h"

#include "common/DigitTimestamp.h"
#include "protocols/qel/QelServerTime.h"
#include "records/instruments/InstrumentsLayout.h"
#include "records/readers/UpdateKinds.h"
#include "records/readers/updates/InstrumentUpdateParser.h"
#include "records/readers/updates/TableUpdateParsers.h"

#include <cstring>

namespace ztg {
namespace {

constexpr int kCodeColumn = 0;
constexpr int kKindColumn = 1;
constexpr int kServerTimeColumn = 1;
constexpr int kFirstFieldColumn = 2;
constexpr std::size_t kOffersTable = 0; // its place in kTableCodes

// The table codes a push may name, in the order of makeParser's cases.
constexpr std::array<const char *, 8> kTableCodes = {
    qeltables::kOffersCode,      qeltables::kAccountsCode, qeltables::kOrdersCode,
    qeltables::kTradesCode,      qeltables::kClosedTradesCode, qeltables::kMessagesCode,
    UpdateSystemPropertyParser::kTableCode, instrumentslayout::kInstrumentsCode,
};

bool isEmpty(const char *text) { return !text || *text == '\0'; }

} // namespace

QelMessageProcessor::QelMessageProcessor(TradeDesk *tradeDesk, TablesUpdatesReader *reader,
                                         const OfferRowFactory *factory,
                                         const NonChangedValueSource &nonChangedValue, bool readerRows)
    : m_tradeDesk(tradeDesk), m_factory(factory), m_nonChangedValue(nonChangedValue), m_readerRows(readerRows),
      m_reader(Ref<TablesUpdatesReader>::share(reader))
{
}

// The numbers are positions in kTableCodes, so a code added or moved there needs its case changed
// here too. Index 0 has no case because parserOf keeps the offers' parser in a member of its own.
std::unique_ptr<UpdateParser> QelMessageProcessor::makeParser(std::size_t table) const
{
    TablesUpdatesReader *reader = m_reader.get();
    switch (table) {
    case 1:
        return std::make_unique<UpdateAccountsParser>(reader, m_readerRows);
    case 2:
        return std::make_unique<UpdateOrdersParser>(reader, m_readerRows);
    case 3:
        return std::make_unique<UpdateTradesParser>(reader, m_readerRows);
    case 4:
        return std::make_unique<UpdateClosedTradesParser>(reader, m_readerRows);
    case 5:
        return std::make_unique<UpdateMessagesParserWithDecoding>(reader, m_readerRows);
    case 6:
        return std::make_unique<SystemPropertyUpdateParser>(m_tradeDesk);
    case 7:
        // The source is called only here, and parserOf keeps the result, so a message with many
        // instrument rows asks for the value once.
        return std::make_unique<InstrumentUpdateParser>(reader, m_readerRows, m_factory, m_nonChangedValue());
    default:
        return nullptr;
    }
}

UpdateParser *QelMessageProcessor::findParser(const char *code)
{
    if (!code)
        return nullptr;
    for (std::size_t table = 0; table < kTableCodes.size(); ++table) {
        if (std::strcmp(code, kTableCodes[table]) == 0)
            return parserOf(table);
    }
    return nullptr;
}

UpdateParser *QelMessageProcessor::parserOf(std::size_t table)
{
    // The slot at index 0 of m_parsers stays empty. The returned pointer leads into this object
    // and must not outlive it.
    if (table == kOffersTable) {
        if (!m_offersParser)
            m_offersParser.emplace(m_reader.get(), m_readerRows, m_factory);
        return &*m_offersParser;
    }
    if (!m_parsers[table])
        m_parsers[table] = makeParser(table);
    return m_parsers[table].get();
}

double QelMessageProcessor::serverTimeOf(const char *text) const
{
    // The time read before came from the same field of the raw text, cut at its length
    // limit: it stands for this field only when the field is no longer.
    if (m_knownServerTime != 0.0 && text && std::strlen(text) <= kMaxQelServerTimeField)
        return m_knownServerTime;
    return parseDigitTimestamp(text);
}

bool QelMessageProcessor::onRowBegin(int)
{
    m_current = nullptr;
    m_kind = kNoUpdateKind;
    return true;
}

bool QelMessageProcessor::onField(int row, int column, const char *text)
{
    if (row == 0) {
        if (column == kServerTimeColumn)
            m_reader->setServerTime(serverTimeOf(text));
        return true;
    }
    switch (column) {
    case kCodeColumn:
        // Every row names its own kind: none is inherited from the row before.
        m_kind = kNoUpdateKind;
        m_current = findParser(text);
        // The table is known only now, so the parser's row start is called from here and not from
        // onRowBegin.
        if (m_current)
            m_current->onRowBegin(row);
        return true;
    case kKindColumn:
        m_kind = updateKindOfLetter(text);
        return true;
    default:
        // A parser that does not report ignoresEmptyFields gets its empty fields too.
        if (!m_current || (m_current->ignoresEmptyFields() && isEmpty(text)))
            return true;
        // Column 2 becomes the parser's position 0, column 7 its position 5.
        return m_current->onField(row, column - kFirstFieldColumn, text);
    }
}

bool QelMessageProcessor::onRowEnd(int row)
{
    // The order of the tests matters: with an unknown kind the parser's onRowEnd is not called, so
    // its row is not finished or appended. When it returns true, the kind goes to the reader's
    // last update, so this must run before another row is added.
    if (m_current && m_kind != kNoUpdateKind && m_current->onRowEnd(row))
        m_reader->addUpdateType(static_cast<ZTGTableUpdateType>(m_kind));
    m_current = nullptr;
    return true;
}

} // namespace ztg
