#pragma once
// Conversions between OLE automation dates (days since 1899-12-30), SYSTEMTIME and
// struct tm (year from 1900, month from 0). Years 100 to 9999; times to the millisecond.
// Any thread. Refused calls (a value out of range, a null pointer) return false and leave
// the output as it was; the two functions without a result do nothing for a null pointer.
#include "ZTGExport.h"
#include "ZTGTypes.h"

#include <ctime>

class ZTG_API CZTGDateUtils
{
public:
    static bool OleTimeToWindowsTime(double date, SYSTEMTIME *out);
    static bool WindowsTimeToOleTime(const SYSTEMTIME *time, double *out);
    static bool OleTimeToCTime(double date, struct tm *out);
    static bool CTimeToOleTime(const struct tm *time, double *out);
    static void WindowsTimeToCTime(const SYSTEMTIME *time, struct tm *out);
    static void CTimeToWindowsTime(const struct tm *time, SYSTEMTIME *out);

    CZTGDateUtils &operator=(const CZTGDateUtils &);
    CZTGDateUtils &operator=(CZTGDateUtils &&);
};
