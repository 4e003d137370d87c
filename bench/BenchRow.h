#pragma once
// The row of the container and queue benchmarks: an atomic reference count and a table
// type, so that both sides of a comparison pay the same reference work.
#include "IZTGRow.h"

#include <atomic>

class BenchRow final : public IZTGRow
{
public:
    int addRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    int release() override
    {
        const int left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    const void *getCell(int) override { return nullptr; }
    bool isCellChanged(int) override { return false; }
    IZTGTableColumnCollection *getColumns() override { return nullptr; }
    ZTGTableType getTableType() override { return Offers; }

private:
    std::atomic<int> m_count{1};
};
