/*
 * Converts dates between OLE day numbers, SYSTEMTIME and struct tm, handing each call to the
 * platform layer once its pointers prove non-null.
 */
#include "CZTGDateUtils.h"

#include "platform/DateConversions.h"

bool CZTGDateUtils::OleTimeToWindowsTime(double date, SYSTEMTIME *out)
{
    // The && stops at a null out, so it is never dereferenced and the caller gets false.
    return out && ztg::platform::oleTimeToWindowsTime(date, *out);
}

bool CZTGDateUtils::WindowsTimeToOleTime(const SYSTEMTIME *time, double *out)
{
    return time && out && ztg::platform::windowsTimeToOleTime(*time, *out);
}

bool CZTGDateUtils::OleTimeToCTime(double date, struct tm *out) { return out && ztg::platform::oleTimeToCTime(date, *out); }

bool CZTGDateUtils::CTimeToOleTime(const struct tm *time, double *out)
{
    return time && out && ztg::platform::cTimeToOleTime(*time, *out);
}

void CZTGDateUtils::WindowsTimeToCTime(const SYSTEMTIME *time, struct tm *out)
{
    // With no result to return, a null on either side leaves out untouched and the caller is not
    // told.
    if (time && out)
        ztg::platform::windowsTimeToCTime(*time, *out);
}

void CZTGDateUtils::CTimeToWindowsTime(const struct tm *time, SYSTEMTIME *out)
{
    if (time && out)
        ztg::platform::cTimeToWindowsTime(*time, *out);
}

CZTGDateUtils &CZTGDateUtils::operator=(const CZTGDateUtils &) = default;
CZTGDateUtils &CZTGDateUtils::operator=(CZTGDateUtils &&) = default;
