#pragma once
// A message row as a host may write one itself: the generic cell access and the columns
// the tests do not read answer nothing; a test gives the texts.
#include "IZTGMessageRow.h"
#include "common/ThreadSafeAddRef.h"

namespace ztg::test {

class HostMessageRow : public TThreadSafeAddRefImpl<IZTGMessageTableRow>
{
public:
    const void *getCell(int) override { return nullptr; }
    bool isCellChanged(int) override { return false; }
    IZTGTableColumnCollection *getColumns() override { return nullptr; }
    ZTGTableType getTableType() override { return Messages; }
    DATE getTime() override { return 0; }
    bool getHTMLFragmentFlag() override { return false; }
};

} // namespace ztg::test
