#pragma once
// The seven in-memory tables of a login (offers, accounts, orders, trades, closed
// trades, messages, summary): their rows, row events, load status, searches, walks and
// event queues.
//
// Ownership: tables are reference counted (the table manager hands them out). Rows and
// column lists that a getter or search returns carry a reference the caller releases;
// queues belong to the table until the matching release operation. Subscriptions hold a
// reference on their listener until they are undone.
// Threads: the library writes rows on the thread that applies the login's answers and
// updates, and calls row and status listeners there; every other operation may be
// called from any host thread. lockTable keeps other threads' row changes out until
// unlockTable.
// Refused calls: an unknown update type, column id, operator or queue, and an
// out-of-range count or position, do nothing and give false or null.
// Searches: each takes an iterator (zeroed or reset: from the first row) that it advances
// in place, and an out row, null unless the answer is true. Rows come in the table's own
// order, which no column orders. Value pointers point to a value of the column's type:
// int32_t (Integer), double (Double, Date), NUL-terminated text (String), bool (Boolean).
#include "IZTGAccountRow.h"
#include "IZTGClosedTradeRow.h"
#include "IZTGEventQueue.h"
#include "IZTGGenericTableResponseReader.h"
#include "IZTGMessageRow.h"
#include "IZTGOfferRow.h"
#include "IZTGOrderRow.h"
#include "IZTGSummaryRow.h"
#include "IZTGTableIterator.h"
#include "IZTGTableListener.h"
#include "IZTGTradeRow.h"
#include "ZTGUpdateTypes.h"

#include <cstdint>

/// The operator of a condition search: the cell compared with the value.
enum ZTGRelationalOperator : int32_t
{
    Between = -1,       ///< value <= cell <= upper bound
    EqualTo = 0,        ///< equal; texts: the pattern ('*' skips, '?' any one byte) covers the whole text
    NotEqualTo = 1,     ///< not equal; texts: the pattern does not cover the whole text
    GreaterThan = 2,    ///< cell > value
    LessThan = 3,       ///< cell < value
    GreaterOrEqual = 4, ///< cell >= value
    LessOrEqual = 5     ///< cell <= value
};

class ZTG_API IZTGTable : public IZTGGenericTableResponseReader
{
public:
    IZTGTable(const IZTGTable &);
    IZTGTable(IZTGTable &&);
    IZTGTable &operator=(const IZTGTable &);
    IZTGTable &operator=(IZTGTable &&);
    ~IZTGTable() override;

    /// Connects the listener's onAdded (Insert), onChanged (Update) or onDeleted (Delete).
    virtual void subscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener) = 0;
    /// Undoes one subscribeUpdate of that type; nothing when there is none.
    virtual void unsubscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener) = 0;
    /// Calls the listener's onStatusChanged for every status change.
    virtual void subscribeStatus(IZTGTableListener *listener) = 0;
    virtual void unsubscribeStatus(IZTGTableListener *listener) = 0;
    virtual ZTGTableStatus getStatus() = 0;
    /// Calls the listener's onEachRow once per stored row, on the calling thread.
    virtual void forEachRow(IZTGEachRowListener *listener) = 0;
    /// Whether the cell changed in the row's last update; false where getCell gives null.
    virtual bool isCellChanged(int row, int column) = 0;

    /// A queue of the rows of one update type (copyRows: snapshots instead of the rows).
    virtual IZTGUpdateEventQueue *createUpdateEventQueue(ZTGTableUpdateType type, bool copyRows) = 0;
    /// Stops and destroys a queue this table made; nothing for any other.
    virtual void releaseUpdateEventQueue(IZTGUpdateEventQueue *queue) = 0;
    /// A queue of every row event of the table and the bounds of each batch of updates.
    virtual IZTGAllEventQueue *createAllEventQueue(bool copyRows) = 0;
    virtual void releaseAllEventQueue(IZTGAllEventQueue *queue) = 0;
    /// The host's own flag, stored as given; the library never sets it.
    virtual uint32_t isChangeNotificationSuppressed() = 0;
    virtual void setChangeNotificationSuppressed(uint32_t value) = 0;

    /// The next stored row.
    virtual bool getNextGenericRow(IZTGTableIterator &iterator, IZTGRow *&row) = 0;
    /// The next row whose cell of the column equals the value.
    virtual bool getNextGenericRowByColumnValue(const char *columnID, const void *value, IZTGTableIterator &iterator,
                                                IZTGRow *&row) = 0;
    /// The next row whose cells of count columns equal values (ops null), or satisfy
    /// ops[i] with values[i]: all of them (mode 0) or at least one (mode 1). A Between
    /// condition here has no upper bound of its own and reads it as 0.
    virtual bool getNextGenericRowByMultiColumnValues(int count, const char *const *columnIDs,
                                                      const ZTGRelationalOperator *ops, const void *const *values,
                                                      int mode, IZTGTableIterator &iterator, IZTGRow *&row) = 0;
    /// EqualTo: the next row whose cell equals one of count values; NotEqualTo: none.
    virtual bool getNextGenericRowByColumnValues(const char *columnID, ZTGRelationalOperator op, int count,
                                                 const void *const *values, IZTGTableIterator &iterator,
                                                 IZTGRow *&row) = 0;
    /// The next row whose cell satisfies op with values[0] (and values[1], the upper
    /// bound of Between).
    virtual bool getNextGenericRowByColumnCondition(const char *columnID, ZTGRelationalOperator op,
                                                    const void *const *values, IZTGTableIterator &iterator,
                                                    IZTGRow *&row) = 0;

protected:
    IZTGTable();
};

/// The operations that hand rows out as the table's own row interface R; each typed
/// search calls its generic form above.
template <class R>
class IZTGTypedTable : public IZTGTable
{
public:
    using RowInterface = R;

    virtual bool getNextRow(IZTGTableIterator &iterator, R *&row) = 0;
    virtual bool getNextRowByColumnValue(const char *columnID, const void *value, IZTGTableIterator &iterator,
                                         R *&row) = 0;
    virtual bool getNextRowByMultiColumnValues(int count, const char *const *columnIDs,
                                               const ZTGRelationalOperator *ops, const void *const *values, int mode,
                                               IZTGTableIterator &iterator, R *&row) = 0;
    virtual bool getNextRowByColumnValues(const char *columnID, ZTGRelationalOperator op, int count,
                                          const void *const *values, IZTGTableIterator &iterator, R *&row) = 0;
    virtual bool getNextRowByColumnCondition(const char *columnID, ZTGRelationalOperator op,
                                             const void *const *values, IZTGTableIterator &iterator, R *&row) = 0;
    /// The row at the position, with a reference; null for -1 or past the end.
    virtual R *getRow(int row) = 0;
    /// The row of the id (the text of its column 0), with a reference; false when absent.
    virtual bool findRow(const char *rowID, R *&row) = 0;
};

class ZTG_API IZTGOffersTable : public IZTGTypedTable<IZTGOfferTableRow>
{
};
class ZTG_API IZTGAccountsTable : public IZTGTypedTable<IZTGAccountTableRow>
{
};
class ZTG_API IZTGOrdersTable : public IZTGTypedTable<IZTGOrderTableRow>
{
};
class ZTG_API IZTGTradesTable : public IZTGTypedTable<IZTGTradeTableRow>
{
};
class ZTG_API IZTGClosedTradesTable : public IZTGTypedTable<IZTGClosedTradeTableRow>
{
};
class ZTG_API IZTGMessagesTable : public IZTGTypedTable<IZTGMessageTableRow>
{
};
class ZTG_API IZTGSummaryTable : public IZTGTypedTable<IZTGSummaryTableRow>
{
};
