#pragma once
// The simulated server's records of one connection and one logged-in session (I/O thread
// only), shared by its two source files.
#include "SimServer.h"

#include "transport/FrameLink.h"

#include <chrono>
#include <memory>
#include <string>

namespace ztg::sim {

struct SimServer::Session
{
    std::string id;
    std::string resumeKey;
    std::string joinKey; // proved by the companions that join this session
    std::string user;
    std::string tradingSession; // name in SimData::tradingSessions
    std::string parentId;       // for a companion: the trading session it joined
};

struct SimServer::Connection
{
    int id = 0;
    std::shared_ptr<transport::FrameLink> link;
    bool open = true;
    std::string agent;
    std::string application;
    std::string clientAddress;
    std::string terminal;
    std::string serverName;
    std::string helloUser;
    std::string nonce; // the challenge of the next login; one use
    std::string serverSignature; // of the password exchange that passed, for the answer
    bool greeted = false;
    bool loggedIn = false;
    std::string loginMode;
    std::shared_ptr<Session> session;
    int excludedChannels = 0;
    bool frozen = false;
    std::chrono::steady_clock::time_point nextSendAt{};
};

} // namespace ztg::sim
