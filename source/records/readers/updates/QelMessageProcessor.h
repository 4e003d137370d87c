#pragma once
// QelMessageProcessor: reads one pushed QEL update message into a TablesUpdatesReader.
// Row 0 is the header (its column 1 the server time); every later row names its table
// (column 0), its kind (column 1: "I", "U" or "D") and carries the record from column 2
// on. A row of an unknown table or kind is dropped; a kind is recorded exactly for each
// row appended, so the reader's lists stay in step.
// Lives for one tokenizer run, on that run's thread; the trade desk, the offer row
// factory and the non-changed value's source are not owned and outlive it; one reference
// is held on the reader. A table's parser is made on the first row of that table: a push
// names one or two tables, and making all eight for each message would cost more than
// reading it. The non-changed value is asked for only by the instruments' parser, so a
// price push does not take its source's lock.
#include "common/Ref.h"
#include "records/instruments/OfferRowFactory.h"
#include "records/readers/updates/TableUpdateParsers.h"
#include "records/readers/updates/TablesUpdatesReader.h"
#include "records/readers/updates/UpdateParser.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ztg {

class TradeDesk;

class QelMessageProcessor final : public ITokenizerCallback
{
public:
    /// The text that marks an unchanged field, asked for when an instrument row comes.
    using NonChangedValueSource = std::function<std::string()>;

    /// readerRows: rows for a reader (true) or for the tables (false).
    QelMessageProcessor(TradeDesk *tradeDesk, TablesUpdatesReader *reader, const OfferRowFactory *factory,
                        const NonChangedValueSource &nonChangedValue, bool readerRows);

    /// The server time already read from the message's text (0.0: none), which the
    /// header row then gives without a second reading.
    void useServerTime(double serverTime) { m_knownServerTime = serverTime; }

    /// The parser registered under exactly that table code (made on first use), or null.
    UpdateParser *findParser(const char *code);

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    static constexpr std::size_t kTables = 8;
    std::unique_ptr<UpdateParser> makeParser(std::size_t table) const;
    UpdateParser *parserOf(std::size_t table);
    double serverTimeOf(const char *headerField) const;

    TradeDesk *const m_tradeDesk;
    const OfferRowFactory *const m_factory;
    const NonChangedValueSource &m_nonChangedValue;
    const bool m_readerRows;
    std::array<std::unique_ptr<UpdateParser>, kTables> m_parsers; // by kTableCodes' order
    std::optional<UpdateOffersParser> m_offersParser; // the offers' own, in place: most pushes are prices
    UpdateParser *m_current = nullptr;
    int32_t m_kind = -1;
    double m_knownServerTime = 0.0;
    const Ref<TablesUpdatesReader> m_reader;
};

} // namespace ztg
