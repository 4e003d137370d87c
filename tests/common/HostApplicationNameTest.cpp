/*
 * Checks that a host's name is cut correctly from a table of paths, and that the running process
 * reports the short name the C library keeps for it.
 */
#include "common/HostApplicationName.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ztg {
namespace {

TEST(HostApplicationName, IsTheFileNameWithoutFolderAndLastExtension)
{
    struct Case
    {
        const char *path;
        const char *name;
    };
    // Only a dot after the last separator starts an extension: "/opt/my.app/run" gives "run", and
    // "archive.tar.gz" loses just ".gz".
    const Case cases[] = {
        {"C:\\apps\\Trader.Main.exe", "Trader.Main"},
        {"/usr/local/bin/trader", "trader"},
        {"/opt/my.app/run", "run"},
        {"/opt/tools/archive.tar.gz", "archive.tar"},
        {"C:\\mixed/folders\\Host.exe", "Host"},
        {"trader.bin", "trader.bin"}, // no separator: whole, extension included
        {"", ""},
        {"/usr/bin/", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applicationNameFromPath(c.path), c.name) << c.path;
}

TEST(HostApplicationName, ComesFromTheRunningExecutable)
{
    EXPECT_EQ(getHostApplicationName(), program_invocation_short_name);
}

} // namespace
} // namespace ztg
