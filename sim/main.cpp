// ztg-sim: the simulated trading server as a program. Listens until SIGINT or SIGTERM.
#include "QuoteFeed.h"
#include "SimData.h"
#include "SimServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Goes to stdout when help is asked for and to stderr when parse refuses the command line.
constexpr const char *kUsage =
    "usage: ztg-sim [--data FILE] [--host ADDRESS] [--port N] [--ticker RATE] [--seed N]\n"
    "               [--quotes FILE] [--tls-cert PEM --tls-key PEM]\n"
    "  --data FILE      the server's data: accounts, rules, pushes (default: the sample data)\n"
    "  --host ADDRESS   the address to listen on (default 127.0.0.1)\n"
    "  --port N         the port to listen on; 0 picks a free one (default 0)\n"
    "  --ticker RATE    push RATE offer prices a second, stamped with their send time\n"
    "  --seed N         the seed of the prices' random walk (default: the data's, else 1)\n"
    "  --quotes FILE    replay the quotes of FILE (- reads them from standard input as they\n"
    "                   come), a line each: \"OFFER BID ASK\", \"tick [N]\" (N steps of the\n"
    "                   walk) or \"wait MS\"\n"
    "  --tls-cert PEM, --tls-key PEM   speak TLS with this certificate and key\n"
    "  --help           print this text\n"
    "Prints \"ztg-sim listening on URL\" once it listens, then a line per login (with the\n"
    "host's application id); stops on SIGINT or SIGTERM.\n";

// The seed stays apart from the server's options because it goes into the loaded data, and it is
// optional so that an explicit 0 still replaces the data's seed.
struct Arguments
{
    std::string dataFile;
    ztg::sim::SimServer::Options options;
    std::optional<int> seed;
    std::string quotesFile;
};

// Base 10, and the text must be used up: "80x" stops at the x and an empty text converts nothing,
// so both give none. With a 64-bit long, a number too large for it comes back as the largest long
// and fails the range test. Both bounds must fit an int, or the cast would change the value.
std::optional<int> wholeNumber(const char *text, long low, long high)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Nothing on a mistake (an unknown option, a missing or malformed value).
std::optional<Arguments> parse(int argc, char **argv)
{
    Arguments arguments{ztg::sim::sampleDataDirectory() + "/sample.sim", {}, std::nullopt, ""};
    arguments.options.printLogins = true;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Each option takes a value, so a name in last place, such as a lone "--port", is a
        // mistake. A new option without a value would have to be handled before this test.
        if (i + 1 >= argc)
            return std::nullopt;
        // Steps over the value, so that the loop's own increment lands on the next name. The value
        // is taken as it stands: "--host --port" makes "--port" the host.
        const char *value = argv[++i];
        if (name == "--data")
            arguments.dataFile = value;
        else if (name == "--host")
            arguments.options.host = value;
        else if (name == "--quotes")
            arguments.quotesFile = value;
        else if (name == "--tls-cert")
            arguments.options.tlsCertificateFile = value;
        else if (name == "--tls-key")
            arguments.options.tlsKeyFile = value;
        else if (name == "--port") {
            const std::optional<int> port = wholeNumber(value, 0, 65535);
            if (!port)
                return std::nullopt;
            arguments.options.port = static_cast<uint16_t>(*port);
        } else if (name == "--ticker") {
            const std::optional<int> rate = wholeNumber(value, 0, 1000000);
            if (!rate)
                return std::nullopt;
            arguments.options.tickerRate = *rate;
        } else if (name == "--seed") {
            arguments.seed = wholeNumber(value, 0, 2147483647);
            if (!arguments.seed)
                return std::nullopt;
        } else
            return std::nullopt;
    }
    return arguments;
}

/// The descriptor of the quotes to replay: -1 for none, standard input for "-".
/// Throws std::runtime_error when the file cannot be opened.
int openQuotes(const std::string &file)
{
    if (file.empty())
        return -1;
    if (file == "-")
        return STDIN_FILENO;
    // Close-on-exec keeps the descriptor out of any program this process might execute.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("cannot open the quotes ").append(file));
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace ztg::sim;
    // Looked for before parse, which would refuse a lone "--help" for want of a value.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Whoever reads our log may stop reading (the demo reads only the URL line).
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits its creator's mask, so these signals stay pending until sigwait takes
    // them. In a thread that had them unblocked, their default action would end the process before
    // server.stop() could run.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // before the server's thread starts
    try {
        SimData data = SimData::load(arguments->dataFile);
        if (arguments->seed)
            data.seed = static_cast<std::uint64_t>(*arguments->seed);
        // Opened before the server starts, so a bad file name ends with status 1 and no URL line.
        const int quotes = openQuotes(arguments->quotesFile);
        SimServer server(std::move(data), arguments->options);
        server.start();
        std::printf("ztg-sim listening on %s\n", server.url().c_str());
        // Output to a pipe is normally held in a buffer, and a program waiting for the URL line
        // would not see it without the flush.
        std::fflush(stdout);
        {
            // Descriptor 0 is standard input and valid, hence the test for >= 0. The feed uses the
            // server, so the block destroys it once a signal has come and before the server is
            // stopped.
            const std::unique_ptr<QuoteFeed> feed = quotes >= 0 ? std::make_unique<QuoteFeed>(server, quotes) : nullptr;
            int received = 0;
            sigwait(&signals, &received);
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ztg-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
