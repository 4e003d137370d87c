#pragma once
// The results of starting a price-feed or chart login, and of one single-sign-on re-login
// attempt, with the names the relogger logs.
#include <array>

namespace ztg {

enum SessionConnectError : int
{
    NoConnectError = 0, // started (or connected)
    CanceledError = 1,
    InternalError = 2,
    LoadStationDescriptorFailedError = 3,
    NotReadyError = 4,
    ObtainTokenError = 5,
    GeneralExceptionError = 6,
    TerminalRequiredError = 7
};

constexpr std::array<const char *, 8> kSessionConnectErrorNames{
    "",
    "CanceledError",
    "InternalError",
    "LoadStationDescriptorFailedError",
    "NotReadyError",
    "ObtainTokenError",
    "GeneralExceptionError",
    "TerminalRequiredError",
};

/// The name of error 1 to 7; "" for anything else.
constexpr const char *sessionConnectErrorName(int error)
{
    return error > 0 && error < static_cast<int>(kSessionConnectErrorNames.size()) ? kSessionConnectErrorNames[error]
                                                                                     : "";
}

} // namespace ztg
