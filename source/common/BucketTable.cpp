/*
 * Counts references on bucket tables, directly and through the iterator hooks, and frees a table
 * with its last one.
 */
#include "common/BucketTable.h"

#include "IZTGTableIterator.h"

namespace ztg {

void BucketTableBase::release() noexcept
{
    BucketTableBase *table = this;
    while (table && table->m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Read before m_destroy frees the table holding the link; looping, not recursing, keeps
        // the stack flat along a chain of replaced tables.
        BucketTableBase *replaced = table->m_replaced;
        table->m_destroy(table);
        table = replaced;
    }
}

void iteratorAddRefTable(IZTGTableIterator *target, const IZTGTableIterator *)
{
    static_cast<BucketTableBase *>(target->heldState)->addRef();
}

void iteratorReleaseTable(IZTGTableIterator *iterator)
{
    static_cast<BucketTableBase *>(iterator->heldState)->release();
}

} // namespace ztg
