/*
 * Holds one process-wide number in an atomic; relaxed order is enough because no other data is
 * published with it.
 */
#include "protocols/factories/ClosedHistorySize.h"

#include <atomic>

namespace ztg {
namespace {

std::atomic<int> g_closedHistorySize{-1};

} // namespace

int closedHistorySize() { return g_closedHistorySize.load(std::memory_order_relaxed); }

void setClosedHistorySize(int size) { g_closedHistorySize.store(size, std::memory_order_relaxed); }

} // namespace ztg
