#pragma once
// The request factories' own refusal texts (the catalogue's texts 1006 to 1024 come from
// MessageCatalogue.h). Every refused create call leaves one of them, or a catalogue
// text, for getLastError. Pure functions; any thread.
#include <string>

namespace ztg::texts {

inline constexpr const char kNoTradingConnection[] = "There is no trading connection.";
inline constexpr const char kFailedToGetRequestId[] = "Failed to get request ID";
inline constexpr const char kNoTradeDesk[] = "The login has no trade desk yet.";
inline constexpr const char kNoTableManager[] = "The login has no table manager.";
inline constexpr const char kNoAccountsTable[] = "The login has no Accounts table.";
inline constexpr const char kNoInstrumentsTable[] = "The login has no instruments table.";
inline constexpr const char kAccountsNotRefreshed[] = "The Accounts table is not refreshed yet.";
inline constexpr const char kForeignValueMap[] = "The value map was not created by this library.";
inline constexpr const char kCannotGetChildMap[] = "Cannot get child map with index=";
inline constexpr const char kCannotCreateChild[] = "Cannot create child request with index=";
inline constexpr const char kContingencyTypeRange[] = "ContingencyGroupType must be an integer from 0 to 4.";
inline constexpr const char kHostRequestIdEmpty[] = "The request ID chosen by the host (parameter -2) is empty.";

/// "Instrument 'X' is not known."
std::string instrumentNotKnown(const char *instrument);
/// "Command 'X' cannot be built from a value map."
std::string commandWithoutBuilder(const char *command);
/// The batch's command had no result and said nothing: "Command 'X' could not be created."
std::string commandNotCreated(const char *command);
/// A child map naming another command than its batch.
std::string childCommandDiffers(int index, const char *command);
/// Child maps nested deeper than the limit.
std::string childMapsTooDeep(int limit);
/// A contingency group that one batch of chunkSize orders cannot hold.
std::string contingencyGroupTooLarge(int count, int chunkSize);
/// A host request id that stands for nested batches.
std::string hostRequestIdReserved(const char *requestId);
/// A host request id that a request sent earlier still waits under.
std::string hostRequestIdPending(const char *requestId);
/// A user kind outside ZTGUserKind: text 1016 quoting the number.
std::string userKindNotAllowed(unsigned userKind);
/// A table type that no refresh command serves, and the same by account or by login.
std::string tableNotRefreshable(int table);
std::string tableNotRefreshableByAccount(int table);
std::string tableNotRefreshableByLogin(int table);
/// A command code that is no command (-1).
std::string commandCodeInvalid(int code);
/// A command kind without a parameterless request.
std::string commandKindUnknown(int kind);

} // namespace ztg::texts
