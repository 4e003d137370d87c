#pragma once
// The data record of one message row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct MessageData
{
    CompactText MsgID;
    DATE Time{};
    CompactText From;
    CompactText Type;
    CompactText Feature;
    CompactText Text;
    CompactText Subject;
    bool HTMLFragmentFlag{};
    ChangedColumns<1> changedColumns;
};

} // namespace ztg
