#pragma once
// The failure texts of requests that end without an answer of the server: the response
// listeners hear each such request once, with the text of why.
namespace ztg {

/// Still pending when the session ended.
inline constexpr const char *kUnansweredAtLogout = "The session was logged out before the request was answered.";
inline constexpr const char *kUnansweredAtLoginFailure = "The login failed before the request was answered.";
inline constexpr const char *kUnansweredAtSessionLoss = "The session was lost before the request was answered.";
/// Not sent: the connection dropped the message (it was not logged in, for instance while
/// it re-connected).
inline constexpr const char *kNotSentNotLoggedIn = "The request was not sent: the connection is not logged in.";
/// Not sent: the connection's send queue is at its bound (the server reads too slowly or
/// not at all).
inline constexpr const char *kNotSentQueueFull = "The request was not sent: the connection's send queue is full.";
/// Not sent: the session has as many requests waiting for an answer as it may have.
inline constexpr const char *kNotSentTooManyPending =
    "The request was not sent: too many requests are waiting for an answer.";
/// Still pending when a re-login replaced the session: its answer can no longer come.
inline constexpr const char *kUnansweredAtRelogin =
    "The session was replaced by a new login before the request was answered.";
/// Not sent: the session was not connected (for instance while it re-connected).
inline constexpr const char *kNotSentNotConnected = "The request was not sent: the session is not connected.";
/// Not sent: the logged-in kind of user may not send that command.
inline constexpr const char *kNotSentRefusedToUser =
    "The request was not sent: this kind of user may not send that command.";
/// Not sent: no message could be made of the request (the reason follows the prefix
/// when there is one).
inline constexpr const char *kNotEncoded = "The request was not sent: it cannot be encoded.";
inline constexpr const char *kNotSentPrefix = "The request was not sent: ";

} // namespace ztg
