#pragma once
// The readers the response and update log reads rows and market data through. A
// response-reader factory that can read them for the log implements LogReaderSource
// beside IZTGResponseReaderFactory; the log finds it with a cast, and a factory without
// it gives no rows (the records are written without them).
// Ownership: each create call gives a new reader owned by the caller; getRow and
// getUpdateRow give a row with a reference for the caller, or null. Readers are used on
// one thread.
#include "IZTGResponse.h"
#include "ZTGTypes.h"

#include <memory>

class IZTGRow;

namespace ztg {

/// The rows of a table answer (GetAccounts ... GetMessages).
class LoggedTableRows
{
public:
    virtual ~LoggedTableRows() = default;
    virtual int size() = 0;
    virtual IZTGRow *getRow(int index) = 0;
};

/// The updates of a push, each a table code, a kind (0 insert, 1 update, 2 delete; -1
/// unknown) and a row of that table.
class LoggedTablesUpdates
{
public:
    virtual ~LoggedTablesUpdates() = default;
    /// OLE date of the server time the push carries.
    virtual DATE getServerTime() = 0;
    virtual int size() = 0;
    /// The table of the update at index, -1 when unknown.
    virtual int getUpdateTable(int index) = 0;
    virtual int getUpdateType(int index) = 0;
    /// The update's row, read as its table's typed row.
    virtual IZTGRow *getUpdateRow(int index) = 0;
};

/// The fields of a price push. Texts are valid while the reader lives; null reads as "".
class LoggedMarketData
{
public:
    virtual ~LoggedMarketData() = default;
    virtual const char *getQuoteID() = 0;
    virtual const char *getInstrument() = 0;
    virtual int getSymbolID() = 0;
    virtual DATE getDateTime() = 0;
    virtual double getAskLow() = 0;
    virtual double getAskHigh() = 0;
    virtual double getAskOpen() = 0;
    virtual double getAskClose() = 0;
    virtual double getBidLow() = 0;
    virtual double getBidHigh() = 0;
    virtual double getBidOpen() = 0;
    virtual double getBidClose() = 0;
    virtual double getLow() = 0;
    virtual double getHigh() = 0;
    virtual int getInterval() = 0;
    virtual bool getComplete() = 0;
    virtual const char *getMDReqID() = 0;
    virtual const char *getTradingSessionID() = 0;
    virtual const char *getTradingSessionSubID() = 0;
    virtual int getContinuousFlag() = 0;
    virtual const char *getBidID() = 0;
    virtual const char *getBidQuoteCondition() = 0;
    virtual int getBidQuoteType() = 0;
    virtual DATE getBidExpireDateTime() = 0;
    virtual const char *getAskID() = 0;
    virtual const char *getAskQuoteCondition() = 0;
    virtual int getAskQuoteType() = 0;
    virtual DATE getAskExpireDateTime() = 0;
};

class LogReaderSource
{
public:
    /// The rows of a table answer of type (GetAccounts to GetMessages), or null.
    virtual std::unique_ptr<LoggedTableRows> createTableRowsForLog(IZTGResponse *response,
                                                                   ZTGResponseType type) = 0;
    virtual std::unique_ptr<LoggedMarketData> createMarketDataForLog(IZTGResponse *response) = 0;
    virtual std::unique_ptr<LoggedTablesUpdates> createTablesUpdatesForLog(IZTGResponse *response) = 0;

protected:
    virtual ~LogReaderSource() = default;
};

} // namespace ztg
