#pragma once
// What a host receives for every answer and every push of the servers: a request id, a
// response type and the server's content, which the host reads with the readers of its
// session's IZTGResponseReaderFactory (never directly).
// Ownership: the library hands a response to IZTGResponseListener without a reference
// for the listener; a listener that keeps it past the call takes its own (addRef).
// Immutable: any thread may read it; addRef/release are thread-safe.
#include "IAddRef.h"

/// The kind of a response (IZTGResponse::getType). A command whose code has no response
/// type answers with a response of type -1 (all bits set).
enum ZTGResponseType : int
{
    TablesUpdates = 0,
    MarketDataSnapshot = 1,
    GetAccounts = 2,
    GetOffers = 3,
    GetOrders = 4,
    GetTrades = 5,
    GetClosedTrades = 6,
    GetMessages = 7,
    CreateOrderResponse = 8,
    GetSystemProperties = 9,
    CommandResponse = 10,
    MarginRequirementsResponse = 11,
    GetLastOrderUpdate = 12,
    MarketData = 13,
    Level2MarketDataSnapshot = 14
};

class ZTG_API IZTGResponse : public IAddRef
{
public:
    IZTGResponse(const IZTGResponse &);
    IZTGResponse(IZTGResponse &&);
    IZTGResponse &operator=(const IZTGResponse &);
    IZTGResponse &operator=(IZTGResponse &&);
    ~IZTGResponse() override;

    virtual ZTGResponseType getType() = 0;
    /// The id of the request answered; "" (never null) for a push. Valid while the
    /// response lives.
    virtual const char *getRequestID() = 0;

protected:
    IZTGResponse();
};
