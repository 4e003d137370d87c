#pragma once
// The raw rows of the two commission answers, as the server sends them: the commission
// rules (one per account trading profile and offer) and the discount calendars. Plain
// values; a missing field keeps its empty text or 0.
#include <cstdint>
#include <string>

namespace ztg {

struct RawCommission
{
    std::string profileId; // the account trading profile (an account's ATPID)
    std::string text;      // stored, never read
    std::string offerId;
    std::string stage;     // first letter 'O', 'C' or 'D'
    std::string unit;      // first letter 'L', 'C', 'T' or 'B'
    double value = 0;
    double minimum = 0;
    int32_t instrumentType = 0;
    int32_t integerParameter = 0; // handed to the host unchanged
    double discountPercent = 0;
};

struct RawDiscountCommissionCalendar
{
    std::string firstText;  // stored, never read
    std::string secondText; // stored, never read
    double validFrom = 0;   // OLE date
    double validTo = 0;     // OLE date
};

} // namespace ztg
