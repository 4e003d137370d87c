/*
 * Hands out the factory's shared links and its unchanged-field text. Each getter returns a
 * reference or copy of its own, which a later set cannot change.
 */
#include "protocols/responses/ResponseReaderFactory.h"

#include <utility>

namespace ztg {

Ref<ICommonTableManager> ResponseReaderFactory::getTablesManager() const
{
    // Needs no lock between reading the pointer and sharing it: a replaced manager stays
    // referenced until the factory is destroyed.
    return Ref<ICommonTableManager>::share(m_tablesManager.get());
}

void ResponseReaderFactory::setTablesManager(ICommonTableManager *manager)
{
    m_tablesManager.publish(Ref<ICommonTableManager>::share(manager));
}

Ref<ResponseReaderFactory> ResponseReaderFactory::getChained() const
{
    return Ref<ResponseReaderFactory>::share(m_chained.get());
}

void ResponseReaderFactory::setChained(ResponseReaderFactory *factory)
{
    m_chained.publish(Ref<ResponseReaderFactory>::share(factory));
}

std::string ResponseReaderFactory::getNonChangedValue() const
{
    platform::MutexGuard guard(m_mutex);
    return m_nonChangedValue;
}

void ResponseReaderFactory::setNonChangedValue(std::string text)
{
    platform::MutexGuard guard(m_mutex);
    m_nonChangedValue = std::move(text);
}

} // namespace ztg
