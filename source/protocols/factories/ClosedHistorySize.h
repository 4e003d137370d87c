#pragma once
// How many closed trades a refresh of the closed-trades table asks the server for, as the
// host sets it (CZTGTransport::setClosedHistorySize). Any thread.

namespace ztg {

/// -1 until set: no limit on the closed-trade history.
int closedHistorySize();
void setClosedHistorySize(int size);

} // namespace ztg
