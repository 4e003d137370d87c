// A host that logs in and returns from main without finialize(): the library must
// still end cleanly. Usage: ztg-exit-host URL USER PASSWORD CONNECTION
// Waits for the login to succeed or fail, then returns 0 at once; the exit status of
// the process is the test's verdict (a crash at exit shows as a signal).
#include "HostObjects.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL USER PASSWORD CONNECTION\n", argv[0]);
        return 2;
    }
    IZTGSession *session = CZTGTransport::createSession();
    auto *watcher = new examples::StatusWaiter;
    session->subscribeSessionStatus(watcher);
    if (session->login(argv[2], argv[3], argv[1], argv[4]))
        watcher->waitSettled();
    session->unsubscribeSessionStatus(watcher);
    watcher->release();
    session->release();
    return 0;
}
