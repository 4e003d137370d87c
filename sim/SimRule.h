#pragma once
// How a test scripts the simulated server: which connections a push or fault is for
// (SimTarget), what a received message looks like to a rule (SimRequest), and the rules
// that answer it (SimRule). The first rule that matches a message handles it; a rule
// whose uses are spent no longer matches.
#include "transport/FieldGroup.h"

#include <functional>
#include <optional>
#include <string>

namespace ztg::sim {

class SimServer;

/// A set of connections: all, those of one server kind, one connection, or one user's.
struct SimTarget
{
    enum class Kind { All, Trading, Price, Chart, Connection, User };
    Kind kind = Kind::All;
    int connection = 0;
    std::string user;

    static SimTarget all() { return {}; }
    static SimTarget trading() { return {Kind::Trading, 0, {}}; }
    static SimTarget price() { return {Kind::Price, 0, {}}; }
    static SimTarget chart() { return {Kind::Chart, 0, {}}; }
    static SimTarget connectionId(int id) { return {Kind::Connection, id, {}}; }
    static SimTarget ofUser(std::string name) { return {Kind::User, 0, std::move(name)}; }
};

/// A message as a rule sees it.
struct SimRequest
{
    int connection = 0;
    std::string serverName;
    std::string user;
    std::string sessionId;
    std::string type;        // FLDTAG_MSGTYPE
    std::string requestId;   // FLDTAG_TESTREQID, MDREQID, TRADSESREQID or USERREQUESTID
    std::string commandCode; // FLDTAG_ZELQCOMMANDID
    const transport::FieldGroup *message = nullptr;
};

struct SimRule
{
    // What it matches; an empty text matches anything.
    std::string messageType;
    std::string requestId;
    std::string commandCode;

    enum class Action { Answer, Reject, Ignore, Handle };
    Action action = Action::Answer;
    /// Answer: builds the answer.
    std::function<transport::FieldGroup(const SimRequest &)> answer;
    /// Reject: the text of the MSGTYPE_ZELQREQUESTREJECT answer.
    std::string rejectText;
    /// Handle: does anything (with the server, on its I/O thread).
    std::function<void(SimServer &, const SimRequest &)> handler;

    int delayMs = 0;      // answer late
    int copies = 1;       // answer twice (or more)
    std::optional<SimTarget> answerOn; // answer on another connection
    int uses = -1;        // messages it serves; -1: no limit
};

} // namespace ztg::sim
