#pragma once
// The process-wide holder of the column lists of the record types: those of the base
// rows and those of the table rows, each keyed by table type. Created on first use (the
// load hook creates it) and destroyed by the unload hook, which releases every list.
//
// instance() may be called from any thread; destroyInstance() only at unload, when no
// other thread uses the registry.
#include "common/Ref.h"
#include "IAddRef.h"
#include "ZTGTypes.h"

#include <map>

namespace ztg {

class ColumnCollectionRegistry
{
public:
    /// The registry, created when it does not exist yet.
    static ColumnCollectionRegistry &instance();
    /// Destroys the registry (creating it first if it never existed).
    static void destroyInstance();

    ColumnCollectionRegistry(const ColumnCollectionRegistry &) = delete;
    ColumnCollectionRegistry &operator=(const ColumnCollectionRegistry &) = delete;
    ~ColumnCollectionRegistry() = default;

private:
    ColumnCollectionRegistry() = default;

    // Filled as the record types gain their column lists.
    std::map<ZTGTableType, Ref<IAddRef>> m_baseRowColumns;
    std::map<ZTGTableType, Ref<IAddRef>> m_tableRowColumns;
};

} // namespace ztg
