#include "ZTGLogger.h"

#include "common/ExportQueue.h"
#include "common/Logging.h"

#include <algorithm>
#include <cstring>

namespace {

// One holder per thread, so that a line handed out stays valid while other threads take
// theirs. Lines are at most 999 characters; a plain array needs no thread-exit clean-up.
thread_local char t_lastLine[1000];

} // namespace

void ZTGLogger::enableExport(bool enable) { ztg::enableExport(enable); }

const char *ZTGLogger::popExport()
{
    const std::string line = ztg::exportQueue().pop();
    const std::size_t length = std::min(line.size(), sizeof t_lastLine - 1);
    std::memcpy(t_lastLine, line.data(), length);
    t_lastLine[length] = '\0';
    return length == 0 ? nullptr : t_lastLine;
}

ZTGLogger &ZTGLogger::operator=(const ZTGLogger &) = default;
ZTGLogger &ZTGLogger::operator=(ZTGLogger &&) = default;
