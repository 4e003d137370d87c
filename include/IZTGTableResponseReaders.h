#pragma once
// The answer to a table refresh of the host's own, one reader per table
// (IZTGResponseReaderFactory::createOffersTableReader, ...): the rows in the server's
// order, with the generic cell access of IZTGGenericTableResponseReader and each row as
// its own table's interface. Offer rows whose instrument the login does not know are
// left out.
// Ownership: getRow returns a reference the caller releases.
// Refused calls: a position of -1 or past the end gives null.
// Threads: filled before it is handed out and read-only afterwards: any thread.
#include "IZTGAccountRow.h"
#include "IZTGClosedTradeRow.h"
#include "IZTGGenericTableResponseReader.h"
#include "IZTGMessageRow.h"
#include "IZTGOfferRow.h"
#include "IZTGOrderRow.h"
#include "IZTGTradeRow.h"

class ZTG_API IZTGOffersTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGOffersTableResponseReader(const IZTGOffersTableResponseReader &);
    IZTGOffersTableResponseReader(IZTGOffersTableResponseReader &&);
    IZTGOffersTableResponseReader &operator=(const IZTGOffersTableResponseReader &);
    IZTGOffersTableResponseReader &operator=(IZTGOffersTableResponseReader &&);
    ~IZTGOffersTableResponseReader() override;

    virtual IZTGOfferRow *getRow(int row) = 0;

protected:
    IZTGOffersTableResponseReader();
};

class ZTG_API IZTGAccountsTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGAccountsTableResponseReader(const IZTGAccountsTableResponseReader &);
    IZTGAccountsTableResponseReader(IZTGAccountsTableResponseReader &&);
    IZTGAccountsTableResponseReader &operator=(const IZTGAccountsTableResponseReader &);
    IZTGAccountsTableResponseReader &operator=(IZTGAccountsTableResponseReader &&);
    ~IZTGAccountsTableResponseReader() override;

    virtual IZTGAccountRow *getRow(int row) = 0;

protected:
    IZTGAccountsTableResponseReader();
};

class ZTG_API IZTGOrdersTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGOrdersTableResponseReader(const IZTGOrdersTableResponseReader &);
    IZTGOrdersTableResponseReader(IZTGOrdersTableResponseReader &&);
    IZTGOrdersTableResponseReader &operator=(const IZTGOrdersTableResponseReader &);
    IZTGOrdersTableResponseReader &operator=(IZTGOrdersTableResponseReader &&);
    ~IZTGOrdersTableResponseReader() override;

    virtual IZTGOrderRow *getRow(int row) = 0;

protected:
    IZTGOrdersTableResponseReader();
};

class ZTG_API IZTGTradesTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGTradesTableResponseReader(const IZTGTradesTableResponseReader &);
    IZTGTradesTableResponseReader(IZTGTradesTableResponseReader &&);
    IZTGTradesTableResponseReader &operator=(const IZTGTradesTableResponseReader &);
    IZTGTradesTableResponseReader &operator=(IZTGTradesTableResponseReader &&);
    ~IZTGTradesTableResponseReader() override;

    virtual IZTGTradeRow *getRow(int row) = 0;

protected:
    IZTGTradesTableResponseReader();
};

class ZTG_API IZTGClosedTradesTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGClosedTradesTableResponseReader(const IZTGClosedTradesTableResponseReader &);
    IZTGClosedTradesTableResponseReader(IZTGClosedTradesTableResponseReader &&);
    IZTGClosedTradesTableResponseReader &operator=(const IZTGClosedTradesTableResponseReader &);
    IZTGClosedTradesTableResponseReader &operator=(IZTGClosedTradesTableResponseReader &&);
    ~IZTGClosedTradesTableResponseReader() override;

    virtual IZTGClosedTradeRow *getRow(int row) = 0;

protected:
    IZTGClosedTradesTableResponseReader();
};

class ZTG_API IZTGMessagesTableResponseReader : public IZTGGenericTableResponseReader
{
public:
    IZTGMessagesTableResponseReader(const IZTGMessagesTableResponseReader &);
    IZTGMessagesTableResponseReader(IZTGMessagesTableResponseReader &&);
    IZTGMessagesTableResponseReader &operator=(const IZTGMessagesTableResponseReader &);
    IZTGMessagesTableResponseReader &operator=(IZTGMessagesTableResponseReader &&);
    ~IZTGMessagesTableResponseReader() override;

    virtual IZTGMessageRow *getRow(int row) = 0;

protected:
    IZTGMessagesTableResponseReader();
};
