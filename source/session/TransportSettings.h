#pragma once
// The library's own transport settings: the application id, client address and agent
// texts, next to the connection manager's settings.
//
// One re-entrant settings mutex guards the three texts; the
// setters pass their text on to ConnectionManagerEx while they still hold it. Any thread
// may call any of these. The texts exist from initConnectionManager to
// finalizeConnectionManager; in between nothing is missing, outside they read as empty
// and the text setters do nothing.
#include "transport/IUserSession.h"
#include "transport/IUserSessionStatusListener.h"

#include <cstddef>

namespace ztg {

/// Load step: the connection manager's defaults, the three texts (agent "Korvane"), and
/// the calling thread's event lock published as the shared one.
void initConnectionManager();
/// Unload step (and CZTGTransport::finialize): finalises the connection manager, frees
/// the texts and drops the shared event lock. Does nothing when not initialised.
void finalizeConnectionManager();
bool connectionManagerInitialised();

void setApplicationInfo(const char *applicationId);
void setAgentName(const char *agent);
void setClientAddressSetting(const char *address);

/// Copy-out of a text: when buffer is not null and *size is at least the length plus one,
/// copies the text with its terminating zero and leaves *size alone; otherwise copies
/// nothing and sets *size to the length plus one. A null size does nothing.
void copyApplicationId(char *buffer, std::size_t *size);
void copyAgent(char *buffer, std::size_t *size);
void copyClientAddress(char *buffer, std::size_t *size);

/// A trading connection from the connection manager with the agent "Korvane", the given
/// status listener already subscribed. One reference for the caller. Throws
/// transport::GenericException when the manager cannot make it.
transport::IUserSession *createUserSession(const char *user, const char *password, const char *url,
                                           const char *connection,
                                           transport::IUserSessionStatusListener *statusListener);
/// The same, logging in with a single-sign-on token.
transport::IUserSession *createUserSessionSso(const char *user, const char *token, const char *url,
                                              const char *connection,
                                              transport::IUserSessionStatusListener *statusListener);

} // namespace ztg
