#pragma once
// Listeners a host gives a table: its row events (IZTGTable::subscribeUpdate) and status
// changes (IZTGTable::subscribeStatus), a walk over its rows (IZTGTable::forEachRow), and
// the bounds of a batch of server updates (the table manager).
//
// Threads: row events and status changes run on the library's thread that applies the
// table's refresh answers and server updates, inside the row operation and after the
// row's calculated columns are filled; onEachRow runs on the thread that called
// forEachRow. The row is valid for the call; keep it longer with a reference of your own.
// The table holds one reference on a listener per subscription. Callbacks must not throw.
#include "IAddRef.h"
#include "IZTGRow.h"
#include "ZTGTypes.h"
#include "ZTGUpdateTypes.h"

class ZTG_API IZTGTableListener : public IAddRef
{
public:
    IZTGTableListener(const IZTGTableListener &);
    IZTGTableListener(IZTGTableListener &&);
    IZTGTableListener &operator=(const IZTGTableListener &);
    IZTGTableListener &operator=(IZTGTableListener &&);
    ~IZTGTableListener() override;

    /// A row was inserted.
    virtual void onAdded(const char *rowID, IZTGRow *row) = 0;
    /// A row replaced the row of the same id; its changed bits say what differs.
    virtual void onChanged(const char *rowID, IZTGRow *row) = 0;
    /// A row was removed; the row is the one the delete carried.
    virtual void onDeleted(const char *rowID, IZTGRow *row) = 0;
    /// The table's load status changed.
    virtual void onStatusChanged(ZTGTableStatus status) = 0;

protected:
    IZTGTableListener();
};

class ZTG_API IZTGEachRowListener : public IAddRef
{
public:
    IZTGEachRowListener(const IZTGEachRowListener &);
    IZTGEachRowListener(IZTGEachRowListener &&);
    IZTGEachRowListener &operator=(const IZTGEachRowListener &);
    IZTGEachRowListener &operator=(IZTGEachRowListener &&);
    ~IZTGEachRowListener() override;

    /// One stored row of the walk.
    virtual void onEachRow(const char *rowID, IZTGRow *row) = 0;

protected:
    IZTGEachRowListener();
};

class ZTG_API IZTGUpdatesProcessStatusListener : public IAddRef
{
public:
    IZTGUpdatesProcessStatusListener(const IZTGUpdatesProcessStatusListener &);
    IZTGUpdatesProcessStatusListener(IZTGUpdatesProcessStatusListener &&);
    IZTGUpdatesProcessStatusListener &operator=(const IZTGUpdatesProcessStatusListener &);
    IZTGUpdatesProcessStatusListener &operator=(IZTGUpdatesProcessStatusListener &&);
    ~IZTGUpdatesProcessStatusListener() override;

    /// A batch of table updates starts (Started) or has been applied (Finished).
    virtual void onTablesUpdatesProcessStatus(ZTGUpdatesProcessStatus status) = 0;
    /// A batch of instrument updates starts or has been applied.
    virtual void onInstrumentsUpdatesProcessStatus(ZTGUpdatesProcessStatus status) = 0;

protected:
    IZTGUpdatesProcessStatusListener();
};
