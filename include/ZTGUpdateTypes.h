#pragma once
// The kinds of table updates and the bounds of a batch of updates.
#include <cstdint>

/// -1 where no kind applies.
enum ZTGTableUpdateType : int
{
    Insert = 0,
    Update = 1,
    Delete = 2
};

/// The start and the end of a batch of server updates applied to the tables.
enum ZTGUpdatesProcessStatus
{
    Started = 0,
    Finished = 1
};
