#pragma once
// The server time (OLE date) of a session, for code that holds only a session pointer;
// 0 for a null session or one that knows no server time yet. Any thread.
namespace ztg {

class CZTGSession;

double sessionServerTime(CZTGSession *session);

} // namespace ztg
