/*
 * Finds one account's login in a text file of "account.key = value" lines, read once from start to
 * end, so a repeated key keeps its last value.
 */
#include "SampleLogin.h"

#include "SimData.h"

#include <fstream>
#include <stdexcept>

namespace ztg::sim {

SampleLogin sampleLogin(const std::string &account, const std::string &dataDirectory)
{
    const std::string path = (dataDirectory.empty() ? sampleDataDirectory() : dataDirectory) + "/demo-login.txt";
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    SampleLogin login;
    const std::string prefix = account + ".";
    std::string line;
    while (std::getline(file, line)) {
        // The dot in the prefix keeps "demo" from also matching the lines of "demo2".
        if (line.empty() || line[0] == '#' || line.rfind(prefix, 0) != 0)
            continue;
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos)
            continue;
        // For "demo.pin.7 = 12" the key is "pin.7" and the value "12"; nothing is trimmed.
        const std::string key = line.substr(prefix.size(), equals - prefix.size());
        const std::string value = line.substr(equals + 3);
        if (key == "user")
            login.user = value;
        else if (key == "password")
            login.password = value;
        else if (key == "connection")
            login.connection = value;
        else if (key.rfind("pin.", 0) == 0)
            login.pins[key.substr(4)] = value;
    }
    // Only a missing user is an error; password, connection and PINs may stay empty.
    if (login.user.empty())
        throw std::runtime_error("no login for account '" + account + "' in " + path);
    return login;
}

} // namespace ztg::sim
