#pragma once
// The fourteen standard timeframes in collection order, with the system property that
// gives each one's query depth.
#include "IZTGTimeframe.h"

namespace ztg {

struct StandardTimeframe
{
    const char *id;
    ZTGTimeframeUnit unit;
    int size;
    const char *queryDepthProperty;
};

inline constexpr StandardTimeframe kStandardTimeframes[] = {
    {"t1", Tick, 1, "QUERYDEPTH_0"},
    {"m1", Minute, 1, "QUERYDEPTH_1"},
    {"m5", Minute, 5, "QUERYDEPTH_2"},
    {"m15", Minute, 15, "QUERYDEPTH_3"},
    {"m30", Minute, 30, "QUERYDEPTH_4"},
    {"H1", Hour, 1, "QUERYDEPTH_5"},
    {"H2", Hour, 2, "QUERYDEPTH_h2"},
    {"H3", Hour, 3, "QUERYDEPTH_h3"},
    {"H4", Hour, 4, "QUERYDEPTH_h4"},
    {"H6", Hour, 6, "QUERYDEPTH_h6"},
    {"H8", Hour, 8, "QUERYDEPTH_h8"},
    {"D1", Day, 1, "QUERYDEPTH_6"},
    {"W1", Week, 1, "QUERYDEPTH_7"},
    {"M1", Month, 1, "QUERYDEPTH_8"},
};

} // namespace ztg
