#pragma once
// A row table seen as a status source. Reference counted; the wrapper holds one
// reference on its table.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "tables/manager/ITableStatusProvider.h"

namespace ztg {

class ZTGTableStatusWrapper final : public TThreadSafeAddRefImpl<ITableStatusProvider>
{
public:
    explicit ZTGTableStatusWrapper(Ref<IZTGTable> table) : m_table(std::move(table)) {}

    static Ref<ITableStatusProvider> wrap(Ref<IZTGTable> table) { return makeRef<ZTGTableStatusWrapper>(std::move(table)); }

    void subscribeStatus(IZTGTableListener *listener) override { m_table->subscribeStatus(listener); }
    void unsubscribeStatus(IZTGTableListener *listener) override { m_table->unsubscribeStatus(listener); }
    ZTGTableStatus getStatus() override { return m_table->getStatus(); }

private:
    ~ZTGTableStatusWrapper() override = default;

    const Ref<IZTGTable> m_table;
};

} // namespace ztg
