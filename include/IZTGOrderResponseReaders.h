#pragma once
// The answers to order commands: the order id of a created order
// (IZTGResponseReaderFactory::createOrderResponseReader) and the last update of an
// order (createLastOrderUpdateReader).
// Ownership: texts belong to the reader and stay valid while the caller holds it;
// getOrder returns a reference the caller releases.
// Refused calls: an answer without its row gives "" and false, or -1 and null.
// Threads: filled before they are handed out and read-only afterwards: any thread.
#include "IAddRef.h"
#include "IZTGOrderRow.h"
#include "ZTGUpdateTypes.h"

class ZTG_API IZTGOrderResponseReader : public IAddRef
{
public:
    IZTGOrderResponseReader(const IZTGOrderResponseReader &);
    IZTGOrderResponseReader(IZTGOrderResponseReader &&);
    IZTGOrderResponseReader &operator=(const IZTGOrderResponseReader &);
    IZTGOrderResponseReader &operator=(IZTGOrderResponseReader &&);
    ~IZTGOrderResponseReader() override;

    /// "" when the command failed.
    virtual const char *getOrderID() = 0;
    /// Whether the order waits for a dealer.
    virtual bool isDealerIntervention() = 0;

protected:
    IZTGOrderResponseReader();
};

class ZTG_API IZTGLastOrderUpdateResponseReader : public IAddRef
{
public:
    IZTGLastOrderUpdateResponseReader(const IZTGLastOrderUpdateResponseReader &);
    IZTGLastOrderUpdateResponseReader(IZTGLastOrderUpdateResponseReader &&);
    IZTGLastOrderUpdateResponseReader &operator=(const IZTGLastOrderUpdateResponseReader &);
    IZTGLastOrderUpdateResponseReader &operator=(IZTGLastOrderUpdateResponseReader &&);
    ~IZTGLastOrderUpdateResponseReader() override;

    /// -1 when the answer named no kind.
    virtual ZTGTableUpdateType getUpdateType() = 0;
    /// The order, or null when the answer carried none.
    virtual IZTGOrderRow *getOrder() = 0;

protected:
    IZTGLastOrderUpdateResponseReader();
};
