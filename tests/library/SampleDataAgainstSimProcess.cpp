// ztg-sim as its own process with the sample data and its ticker, and a host of include/
// alone against it: the sample's scripted answer and reject arrive, an "OM" market order
// built from the public vocabulary gets the factory's text, and the ticker pushes at its rate.
#include "ChildProcess.h"

#include <gtest/gtest.h>

namespace ztg::testing {
namespace {

TEST(SampleDataAgainstSimProcess, ScriptedAnswerRejectAndTickerReachAPublicHost)
{
    const std::string folder = ::testing::TempDir() + "ztg-" + std::to_string(getpid()) + "-";
    const pid_t sim = startProcess({ZTG_SIM_PROGRAM, "--data", ZTG_SAMPLE_DATA, "--ticker", "1000"},
                                   folder + "sample-sim.out", folder + "sample-sim.err");
    ASSERT_GT(sim, 0);
    const std::string url = listeningUrlOf(folder + "sample-sim.out");
    ASSERT_FALSE(url.empty()) << fileText(folder + "sample-sim.err");

    const pid_t host = startProcess({ZTG_SAMPLE_DATA_HOST, url}, folder + "sample-host.out", folder + "sample-host.err");
    EXPECT_EQ(waitForExit(host), "exit 0") << fileText(folder + "sample-host.err");
    kill(sim, SIGTERM);
    EXPECT_EQ(waitForExit(sim), "exit 0");

    std::istringstream lines(fileText(folder + "sample-host.out"));
    std::vector<std::string> heard;
    for (std::string line; std::getline(lines, line);)
        heard.push_back(line);
    ASSERT_EQ(heard.size(), 4u) << fileText(folder + "sample-host.out");
    EXPECT_EQ(heard[0].rfind("answer ", 0), 0u) << heard[0];
    EXPECT_EQ(heard[1], "reject Description=The simulator keeps no trades.");
    EXPECT_EQ(heard[2], "order order sent"); // the login's instruments and offers are loaded
    ASSERT_EQ(heard[3].rfind("pushes ", 0), 0u) << heard[3];
    EXPECT_GE(std::stoi(heard[3].substr(7)), 100);
    EXPECT_NE(fileText(folder + "sample-sim.out").find("application 'ztg-sample-data-host'"), std::string::npos)
        << fileText(folder + "sample-sim.out");
}

} // namespace
} // namespace ztg::testing
