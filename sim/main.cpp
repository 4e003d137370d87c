// ztg-sim: the simulated trading server as a program. Listens until SIGINT or SIGTERM.
//   ztg-sim [--data FILE] [--host ADDRESS] [--port N] [--tls-cert PEM --tls-key PEM]
#include "SimData.h"
#include "SimServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    using namespace ztg::sim;
    std::string dataFile = sampleDataDirectory() + "/sample.sim";
    SimServer::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--data")
            dataFile = value;
        else if (name == "--host")
            options.host = value;
        else if (name == "--port")
            options.port = static_cast<uint16_t>(std::atoi(value));
        else if (name == "--tls-cert")
            options.tlsCertificateFile = value;
        else if (name == "--tls-key")
            options.tlsKeyFile = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // before the server's thread starts
    try {
        SimServer server(SimData::load(dataFile), options);
        server.start();
        std::printf("ztg-sim listening on %s\n", server.url().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ztg-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
