#pragma once
// The process-wide "C" locale that every conversion of decimal text to a number uses, so
// the decimal separator is always the point whatever locale the host has set.
// create/free run at library load and unload; the conversions may run on any thread.
namespace ztg::platform {

void createCLocale();
void freeCLocale();
bool cLocaleCreated();

/// strtod in the "C" locale (before createCLocale, in the process's current locale).
double textToDouble(const char *text, char **end = nullptr);

} // namespace ztg::platform
