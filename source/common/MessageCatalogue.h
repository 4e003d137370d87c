#pragma once
// Formatters of the error texts handed to the host (string table ids 1001-1027).
// Each loads its format, fills in its arguments with bounded formatting (at most 4095
// characters) and returns the text; argument texts are never used as formats. Any thread
// may call any of them at any time. A format missing from the table gives "".
#include <cstdint>
#include <string>

namespace ztg {

std::string formatCannotConnectToServer(const char *server);                        // 1001
std::string formatWrongSystemId();                                                  // 1002
std::string formatCannotParseResponse();                                            // 1003
std::string formatDescription(const char *description);                             // 1004
std::string formatReasonDescription(const char *reason, const char *description);   // 1005
std::string formatRequiredParameter(const char *name);                              // 1006
std::string formatOrderTypeNotExist(const char *orderType);                         // 1007
std::string formatCommandNotExist(const char *command);                             // 1008
std::string formatEitherOrBoth(const char *a, const char *b, const char *c);        // 1009
std::string formatMustBeSpecified(const char *name);                                // 1010
std::string formatMustBeOorM(const char *name);                                     // 1011
std::string formatEitherOrBothTrailStepStop(const char *a, const char *b, const char *c); // 1012
std::string formatMinimumVersion(const char *version);                              // 1014
std::string formatUseRefreshByAccount();                                            // 1015
std::string formatCommandNotAllowedForUser(const char *userKind);                   // 1016
std::string formatUserUndefined();                                                  // 1017
std::string formatUserCustomer();                                                   // 1018
std::string formatUserDealer();                                                     // 1019
std::string formatUserAdmin();                                                      // 1020
std::string formatUserTrader();                                                     // 1021
std::string formatInstrumentNotAvailable();                                         // 1022
std::string formatOfferIdOrSymbolAbsent();                                          // 1023
std::string formatCannotCreateSnapshotRequest();                                    // 1024
/// The two numbers print their low 32 bits as signed decimals, as "%d" does.
std::string formatRequestTimeout(int64_t timeoutMs, int64_t elapsedMs, const char *requestId); // 1027

} // namespace ztg
