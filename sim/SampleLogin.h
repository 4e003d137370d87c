#pragma once
// The logins of the sample accounts (data/demo-login.txt), for the demo and for tests
// that use the sample data: the user, password and connection name of one account, and
// the PINs of its trading sessions by sub id.
#include <map>
#include <string>

namespace ztg::sim {

struct SampleLogin
{
    std::string user;
    std::string password;
    std::string connection;
    std::map<std::string, std::string> pins; // trading-session sub id -> PIN
};

/// Reads the login of account ("demo" or "pro") from dataDirectory (default: the sample
/// data folder). Throws std::runtime_error when the file or the account is missing.
SampleLogin sampleLogin(const std::string &account = "demo", const std::string &dataDirectory = "");

} // namespace ztg::sim
