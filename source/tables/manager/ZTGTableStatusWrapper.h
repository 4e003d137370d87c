#pragma once
// A row table seen as a status source. The wrapper holds one reference on its table and
// has exactly one owner: addRef does nothing, release destroys it.
#include "common/Ref.h"
#include "tables/manager/ITableStatusProvider.h"

namespace ztg {

class ZTGTableStatusWrapper final : public ITableStatusProvider
{
public:
    /// A new wrapper; its one owner ends it with release.
    static ITableStatusProvider *wrap(Ref<IZTGTable> table) { return new ZTGTableStatusWrapper(std::move(table)); }

    void subscribeStatus(IZTGTableListener *listener) override { m_table->subscribeStatus(listener); }
    void unsubscribeStatus(IZTGTableListener *listener) override { m_table->unsubscribeStatus(listener); }
    ZTGTableStatus getStatus() override { return m_table->getStatus(); }
    int addRef() override { return 1; }
    int release() override
    {
        delete this;
        return 0;
    }

private:
    explicit ZTGTableStatusWrapper(Ref<IZTGTable> table) : m_table(std::move(table)) {}
    ~ZTGTableStatusWrapper() override = default;

    const Ref<IZTGTable> m_table;
};

} // namespace ztg
