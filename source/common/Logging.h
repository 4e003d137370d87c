#pragma once
// The library's log writers. Each tests the logging gate before formatting anything, so a
// closed gate costs no allocation. Any thread may call them at any time; every text is
// bounded (a long line is cut at 999 characters).
namespace ztg {

/// Debug line to the common logger (written when the global logging level is at least 2).
void logDebug(const char *format, ...) __attribute__((format(printf, 1, 2)));

/// Line into the host's export queue while export is switched on.
void logExport(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace ztg
