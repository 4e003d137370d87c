#pragma once
// Walks the accounts table for the least BaseUnitSize of its rows (zero and negative
// values count). Used on one walk at a time, on the walking thread.
#include "IZTGAccountRow.h"
#include "IZTGTableListener.h"
#include "common/ThreadSafeAddRef.h"

#include <climits>

namespace ztg {

class LeastBaseUnitSizeCalculator final : public TThreadSafeAddRefImpl<IZTGEachRowListener>
{
public:
    void onEachRow(const char *, IZTGRow *row) override
    {
        auto *account = dynamic_cast<IZTGAccountRow *>(row);
        if (!account)
            return;
        m_seen = true;
        if (const int size = account->getBaseUnitSize(); size < m_least)
            m_least = size;
    }
    /// The least value seen, 0 when no account row was seen.
    int result() const { return m_seen ? m_least : 0; }

private:
    ~LeastBaseUnitSizeCalculator() override = default;
    int m_least = INT_MAX;
    bool m_seen = false;
};

} // namespace ztg
