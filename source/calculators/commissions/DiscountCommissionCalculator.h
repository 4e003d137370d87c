#pragma once
// The discount calendars of a login and the discount they give: while some calendar is
// active at the server's time (strictly after its ValidFrom and before its ValidTo), a
// commission c becomes c - roundHalfUp(percent x c / 100) at the base currency's
// precision.
//
// Threads: any thread; m_mutex guards m_calendars (set on the receive thread, read by
// every calculation).
#include "calculators/commissions/RawCommissionRecords.h"
#include "platform/Mutex.h"

#include <vector>

namespace ztg {

class DiscountCommissionCalculator
{
public:
    /// Replaces the calendars with those of the latest calendar answer.
    void setCalendars(std::vector<RawDiscountCommissionCalendar> calendars);
    bool isDiscountActive(double now) const;
    /// The commission with the discount taken off when a calendar is active at now.
    double applyDiscount(double commission, double discountPercent, int precision, double now) const;

private:
    mutable platform::Mutex m_mutex;
    std::vector<RawDiscountCommissionCalendar> m_calendars; // guarded by m_mutex
};

/// Whether the login's properties leave the calendars on: only the exact value "Y" of
/// "DISCOUNTCOMMISSION_CALENDAR_DISABLED" turns them off; no value leaves them on.
bool isDiscountCalendarEnabled(const char *disabledProperty);

} // namespace ztg
