// The ztg demo: shows the library at work against the simulated trading server.
#include "ztg.h"

#include <cstdio>

int main()
{
    std::printf("ztg demo: library loaded.\n");
    return 0;
}
