#pragma once
// LastOrderUpdateResponseReader: the last update of an order, its kind and its order
// row (a reader row). Filled once by LastOrderUpdatesParser on the factory caller's
// thread, then read-only: any thread. Holds one reference on its row.
#include "IZTGOrderResponseReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/resultsets/ITokenizerCallback.h"
#include "records/rows/OrderRow.h"

#include <memory>

namespace ztg {

class LastOrderUpdateResponseReader final : public TThreadSafeAddRefImpl<IZTGLastOrderUpdateResponseReader>
{
public:
    ZTGTableUpdateType getUpdateType() override { return static_cast<ZTGTableUpdateType>(m_kind); }
    IZTGOrderRow *getOrder() override { return m_order.share(); }

    void setUpdateType(int32_t kind) { m_kind = kind; }
    /// Replaces the order held before.
    void setOrder(Ref<OrderRow> order) { m_order = std::move(order); }

private:
    ~LastOrderUpdateResponseReader() override = default;

    Ref<OrderRow> m_order;
    int32_t m_kind = -1;
};

/// Row 0 is skipped; every later row holds an ignored column 0, the kind as a whole text
/// in column 1 ("I", "U", "D"; any other -1) and the order from column 2 on, in the
/// "ORDER" layout. The last row wins.
class LastOrderUpdatesParser final : public ITokenizerCallback
{
public:
    explicit LastOrderUpdatesParser(LastOrderUpdateResponseReader *reader);

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;
    bool parseColumn(int row, int position, const char *text);

private:
    const Ref<LastOrderUpdateResponseReader> m_reader;
    std::unique_ptr<OrderData> m_record;
};

} // namespace ztg
