#pragma once
// The offers and accounts that the XML protocols read, and where they go: a table of the
// login's table manager or a reader the host asked for. The target turns each record into
// a row (an offer takes its instrument's fields; one whose instrument the login does not
// know is dropped). Texts start empty, numbers at 0.
// Threads: a target is filled by one parse at a time, on the parsing thread.
#include "ZTGTypes.h"

#include <cstdint>
#include <string>

namespace ztg {

struct OfferFields
{
    std::string OfferID;
    std::string QuoteID;
    double Bid{}; // final prices: no instrument adjustment is added to them
    double Ask{};
    double Low{};
    double High{};
    int32_t Volume{};
    DATE Time{};
    std::string BidTradable;
    std::string AskTradable;
    double rawBid{}; // prices before the instrument's adjustments
    double rawAsk{};
};

struct AccountFields
{
    std::string AccountID;
    std::string AccountName;
    std::string AccountKind;
    double Balance{};
    double NonTradeEquity{};
    double M2MEquity{};
    std::string MarginCallFlag;
    std::string MaintenanceType;
    int32_t AmountLimit{};
    int32_t BaseUnitSize{};
    std::string LeverageProfileID;
};

class OfferRecordTarget
{
public:
    virtual void addOffer(const OfferFields &offer) = 0;

protected:
    ~OfferRecordTarget() = default;
};

class AccountRecordTarget
{
public:
    virtual void addAccount(const AccountFields &account) = 0;

protected:
    ~AccountRecordTarget() = default;
};

} // namespace ztg
