/*
 * Lets a test feed the record layouts without parsing a real message. The test builds rows from
 * cells and stores them, with updates or market data, in the reader source. When a layout asks for
 * a reader, it gets one with its own copy of the container, while the row objects stay shared by
 * reference count. From a row the layout takes the column list and then each cell by the same
 * index, so both must keep one order.
 */
#pragma once
// Small rows, column lists and readers for the record layouts: a row holds its cells by
// value, a reader factory hands out readers over rows and updates the test gave it and
// counts what it was asked for.
#include "IZTGRow.h"
#include "IZTGTableColumn.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "common/logging/LogReaders.h"
#include "protocols/responses/NullResponseReaderFactory.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ztg::test {

class FakeColumn final : public TThreadSafeAddRefImpl<IZTGTableColumn>
{
public:
    FakeColumn(std::string id, ZTGTableColumnType type) : m_id(std::move(id)), m_type(type) {}
    // The pointer leads into the column's own string, so it is valid only while the caller holds
    // the column.
    const char *getID() override { return m_id.c_str(); }
    ZTGTableColumnType getType() override { return m_type; }
    bool isKey() override { return false; }

private:
    const std::string m_id;
    const ZTGTableColumnType m_type;
};

class FakeColumns final : public TThreadSafeAddRefImpl<IZTGTableColumnCollection>
{
public:
    explicit FakeColumns(std::vector<Ref<FakeColumn>> columns) : m_columns(std::move(columns)) {}
    int size() override { return static_cast<int>(m_columns.size()); }
    IZTGTableColumn *get(int index) override
    {
        // The caller receives a reference of its own and must release it. An index outside 0 to
        // size - 1 gives null, which takes no reference.
        return index >= 0 && index < size() ? Ref<IZTGTableColumn>(m_columns[index]).share() : nullptr;
    }
    IZTGTableColumn *find(const char *) override { return nullptr; }
    IZTGTableColumn *getKeyColumn() override { return nullptr; }

private:
    std::vector<Ref<FakeColumn>> m_columns;
};

using CellValue = std::variant<int32_t, double, std::string, bool>;

// The type and the value's alternative have to agree: a reader picks its cast by the column type,
// so an Integer needs int32_t, a Date or Double needs double and a String needs std::string.
// Nothing here checks it.
struct FakeCell
{
    std::string id;
    ZTGTableColumnType type;
    CellValue value;
};

class FakeRow final : public TThreadSafeAddRefImpl<IZTGRow>
{
public:
    explicit FakeRow(std::vector<FakeCell> cells, ZTGTableType table = Orders) : m_cells(std::move(cells)), m_table(table)
    {
    }

    // Returns a pointer into the row, valid while the row lives. An index out of range gives null.
    const void *getCell(int column) override
    {
        if (column < 0 || column >= static_cast<int>(m_cells.size()))
            return nullptr;
        CellValue &value = m_cells[column].value;
        // Text is handed out as a C string. The address of the std::string object would be read as
        // characters and print garbage.
        if (auto *text = std::get_if<std::string>(&value))
            return text->c_str();
        // For the other types the caller gets the address of the value held in the variant, so no
        // copy is made.
        return std::visit([](auto &held) -> const void * { return &held; }, value);
    }
    bool isCellChanged(int) override { return false; }
    IZTGTableColumnCollection *getColumns() override
    {
        // The list is built anew on each call in the order of the cells, so column i describes
        // cell i. Its single reference passes to the caller through detach.
        std::vector<Ref<FakeColumn>> columns;
        for (const FakeCell &cell : m_cells)
            columns.push_back(makeRef<FakeColumn>(cell.id, cell.type));
        return makeRef<FakeColumns>(std::move(columns)).detach();
    }
    ZTGTableType getTableType() override { return m_table; }

private:
    std::vector<FakeCell> m_cells;
    const ZTGTableType m_table;
};

// Rows made this way report Orders as their table, whatever they are used for; an update names its
// table separately in FakeUpdate.
inline Ref<FakeRow> rowOf(std::vector<FakeCell> cells) { return makeRef<FakeRow>(std::move(cells)); }

// Table and kind are plain integers, so a test can give values such as -1 that stand for no known
// table or kind.
struct FakeUpdate
{
    int table;
    int kind;
    Ref<FakeRow> row;
};

// The text getters return pointers into this object's own strings, so they end with the reader. It
// can be copied, which is how a test's changed fields reach the reader that a layout gets.
struct FakeMarketData final : LoggedMarketData
{
    std::string quoteId = "Q1", instrument = "EUR/USD", mdReqId = "MD1", sessionId = "S1", sessionSubId = "SUB";
    std::string bidId = "B1", bidCondition = "A", askId = "A1", askCondition = "B";
    int symbolId = 1, interval = 1, continuousFlag = 0, bidQuoteType = 1, askQuoteType = 2;
    double dateTime = 0, askLow = 1.1, askHigh = 1.2, askOpen = 1.15, askClose = 1.17, bidLow = 1.0, bidHigh = 1.19;
    double bidOpen = 1.14, bidClose = 1.16, low = 1.0, high = 1.2, bidExpire = 0, askExpire = 0;
    bool complete = true;

    const char *getQuoteID() override { return quoteId.c_str(); }
    const char *getInstrument() override { return instrument.c_str(); }
    int getSymbolID() override { return symbolId; }
    DATE getDateTime() override { return dateTime; }
    double getAskLow() override { return askLow; }
    double getAskHigh() override { return askHigh; }
    double getAskOpen() override { return askOpen; }
    double getAskClose() override { return askClose; }
    double getBidLow() override { return bidLow; }
    double getBidHigh() override { return bidHigh; }
    double getBidOpen() override { return bidOpen; }
    double getBidClose() override { return bidClose; }
    double getLow() override { return low; }
    double getHigh() override { return high; }
    int getInterval() override { return interval; }
    bool getComplete() override { return complete; }
    const char *getMDReqID() override { return mdReqId.c_str(); }
    const char *getTradingSessionID() override { return sessionId.c_str(); }
    const char *getTradingSessionSubID() override { return sessionSubId.c_str(); }
    int getContinuousFlag() override { return continuousFlag; }
    const char *getBidID() override { return bidId.c_str(); }
    const char *getBidQuoteCondition() override { return bidCondition.c_str(); }
    int getBidQuoteType() override { return bidQuoteType; }
    DATE getBidExpireDateTime() override { return bidExpire; }
    const char *getAskID() override { return askId.c_str(); }
    const char *getAskQuoteCondition() override { return askCondition.c_str(); }
    int getAskQuoteType() override { return askQuoteType; }
    DATE getAskExpireDateTime() override { return askExpire; }
};

/// A reader factory whose log readers read what the test put in: table rows per
/// response type, the updates of a push and its server time, and market data.
class FakeLogReaders final : public NullResponseReaderFactory, public LogReaderSource
{
public:
    // A type without an entry gives no reader at all, while an entry with an empty vector gives a
    // reader of size zero.
    std::map<int, std::vector<Ref<FakeRow>>> tableRows;
    // Left unset, it makes the factory return null, which differs from a push that holds no
    // updates.
    std::optional<std::vector<FakeUpdate>> updates;
    double serverTime = 0;
    std::optional<FakeMarketData> marketData;
    // Counts the requests for a reader of all three kinds, including those answered with null.
    std::atomic<int> asked{0};

    std::unique_ptr<LoggedTableRows> createTableRowsForLog(IZTGResponse *, ZTGResponseType type) override
    {
        ++asked;
        const auto found = tableRows.find(type);
        return found == tableRows.end() ? nullptr : std::make_unique<Rows>(found->second);
    }
    std::unique_ptr<LoggedMarketData> createMarketDataForLog(IZTGResponse *) override
    {
        ++asked;
        return marketData ? std::make_unique<FakeMarketData>(*marketData) : nullptr;
    }
    std::unique_ptr<LoggedTablesUpdates> createTablesUpdatesForLog(IZTGResponse *) override
    {
        ++asked;
        // The server time is copied along with the updates, so later changes by the test do not
        // reach a reader already handed out.
        return updates ? std::make_unique<Updates>(*updates, serverTime) : nullptr;
    }

private:
    struct Rows final : LoggedTableRows
    {
        explicit Rows(std::vector<Ref<FakeRow>> rows) : rows(std::move(rows)) {}
        int size() override { return static_cast<int>(rows.size()); }
        // at() throws on a bad index, so a layout that runs past size() fails the test instead of
        // reading stray memory. The returned row carries a reference for the caller.
        IZTGRow *getRow(int index) override { return Ref<IZTGRow>(rows.at(index)).share(); }
        std::vector<Ref<FakeRow>> rows;
    };
    struct Updates final : LoggedTablesUpdates
    {
        // In each initialiser the outer name is the member and the inner one the parameter, so the
        // vector moves from the argument into the reader.
        Updates(std::vector<FakeUpdate> updates, double serverTime) : updates(std::move(updates)), serverTime(serverTime)
        {
        }
        DATE getServerTime() override { return serverTime; }
        int size() override { return static_cast<int>(updates.size()); }
        int getUpdateTable(int index) override { return updates.at(index).table; }
        int getUpdateType(int index) override { return updates.at(index).kind; }
        IZTGRow *getUpdateRow(int index) override { return Ref<IZTGRow>(updates.at(index).row).share(); }
        std::vector<FakeUpdate> updates;
        double serverTime;
    };
};

} // namespace ztg::test
