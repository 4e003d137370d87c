#pragma once
// The transport's debug log: one line per event of a connection (connects, logins, lost
// links with their reasons, malformed frames). Lines go to the library's debug writer
// and, while ConnectionManagerEx::setDebug is on and a debug log file is set, are appended
// to that file. Secrets never reach it: callers pass no password, PIN, token or key.
// Any thread may write; one mutex serialises the file.
namespace ztg::transport {

void transportLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
/// As transportLog, and also a warning of the library's common log (a link lost, a login
/// given up): the host's log shows why without the debug switch.
void transportWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace ztg::transport
