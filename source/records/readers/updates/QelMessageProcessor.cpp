#include "records/readers/updates/QelMessageProcessor.h"

#include "common/DigitTimestamp.h"
#include "records/instruments/InstrumentsLayout.h"
#include "records/readers/UpdateKinds.h"
#include "records/readers/updates/InstrumentUpdateParser.h"
#include "records/readers/updates/TableUpdateParsers.h"

namespace ztg {
namespace {

constexpr int kCodeColumn = 0;
constexpr int kKindColumn = 1;
constexpr int kServerTimeColumn = 1;
constexpr int kFirstFieldColumn = 2;

} // namespace

QelMessageProcessor::QelMessageProcessor(TradeDesk *tradeDesk, TablesUpdatesReader *reader,
                                         const OfferRowFactory *factory, const std::string &nonChangedValue,
                                         bool readerRows)
    : m_reader(Ref<TablesUpdatesReader>::share(reader))
{
    m_parsers.emplace(qeltables::kOffersCode, std::make_unique<UpdateOffersParser>(reader, readerRows, factory));
    m_parsers.emplace(qeltables::kAccountsCode, std::make_unique<UpdateAccountsParser>(reader, readerRows));
    m_parsers.emplace(qeltables::kOrdersCode, std::make_unique<UpdateOrdersParser>(reader, readerRows));
    m_parsers.emplace(qeltables::kTradesCode, std::make_unique<UpdateTradesParser>(reader, readerRows));
    m_parsers.emplace(qeltables::kClosedTradesCode, std::make_unique<UpdateClosedTradesParser>(reader, readerRows));
    m_parsers.emplace(qeltables::kMessagesCode,
                      std::make_unique<UpdateMessagesParserWithDecoding>(reader, readerRows));
    m_parsers.emplace(UpdateSystemPropertyParser::kTableCode, std::make_unique<SystemPropertyUpdateParser>(tradeDesk));
    m_parsers.emplace(instrumentslayout::kInstrumentsCode,
                      std::make_unique<InstrumentUpdateParser>(reader, readerRows, factory, nonChangedValue));
}

UpdateParser *QelMessageProcessor::findParser(const char *code) const
{
    if (!code)
        return nullptr;
    const auto found = m_parsers.find(std::string(code));
    return found == m_parsers.end() ? nullptr : found->second.get();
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
            m_reader->setServerTime(parseDigitTimestamp(text));
        return true;
    }
    switch (column) {
    case kCodeColumn:
        // Every row names its own kind: none is inherited from the row before.
        m_kind = kNoUpdateKind;
        m_current = findParser(text);
        if (m_current)
            m_current->onRowBegin(row);
        return true;
    case kKindColumn:
        m_kind = updateKindOfLetter(text);
        return true;
    default:
        return !m_current || m_current->onField(row, column - kFirstFieldColumn, text);
    }
}

bool QelMessageProcessor::onRowEnd(int row)
{
    if (m_current && m_kind != kNoUpdateKind && m_current->onRowEnd(row))
        m_reader->addUpdateType(static_cast<ZTGTableUpdateType>(m_kind));
    m_current = nullptr;
    return true;
}

} // namespace ztg
