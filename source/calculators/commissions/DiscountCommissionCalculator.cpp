/*
 * Keeps the latest discount calendars under a mutex and takes a rounded discount off a commission
 * while one of them covers the given time. applyDiscount asks isDiscountActive first, so the lock
 * is free again before the arithmetic.
 */
#include "calculators/commissions/DiscountCommissionCalculator.h"

#include "calculators/commissions/RoundHalfUp.h"

#include <algorithm>
#include <cstring>

namespace ztg {

void DiscountCommissionCalculator::setCalendars(std::vector<RawDiscountCommissionCalendar> calendars)
{
    platform::MutexGuard guard(m_mutex);
    m_calendars.swap(calendars); // the old ones go after the guard
}

bool DiscountCommissionCalculator::isDiscountActive(double now) const
{
    platform::MutexGuard guard(m_mutex);
    return std::any_of(m_calendars.begin(), m_calendars.end(), [now](const RawDiscountCommissionCalendar &calendar) {
        return calendar.validFrom < now && now < calendar.validTo;
    });
}

double DiscountCommissionCalculator::applyDiscount(double commission, double discountPercent, int precision,
                                                   double now) const
{
    if (!isDiscountActive(now))
        return commission;
    // The discount is rounded, not the result: 25 percent of 12.5 at precision 2 is 3.125, which
    // rounds up to 3.13 and leaves 9.37.
    return commission - roundHalfUp(discountPercent * commission / 100.0, precision);
}

bool isDiscountCalendarEnabled(const char *disabledProperty)
{
    return !disabledProperty || std::strcmp(disabledProperty, "Y") != 0;
}

} // namespace ztg
