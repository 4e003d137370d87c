#include "protocols/responses/ResponseReaderFactory.h"

#include <utility>

namespace ztg {
namespace {

/// Replaces field's reference with one on value; the old one is released by the caller's
/// copy, outside the lock.
template <class T>
Ref<T> replaceGuarded(platform::Mutex &mutex, Ref<T> &field, T *value)
{
    Ref<T> replaced = Ref<T>::share(value);
    platform::MutexGuard guard(mutex);
    std::swap(field, replaced);
    return replaced;
}

template <class T>
Ref<T> copyGuarded(platform::Mutex &mutex, const Ref<T> &field)
{
    platform::MutexGuard guard(mutex);
    return field;
}

} // namespace

Ref<ICommonTableManager> ResponseReaderFactory::getTablesManager() const { return copyGuarded(m_mutex, m_tablesManager); }

void ResponseReaderFactory::setTablesManager(ICommonTableManager *manager)
{
    replaceGuarded(m_mutex, m_tablesManager, manager);
}

Ref<ResponseReaderFactory> ResponseReaderFactory::getChained() const { return copyGuarded(m_mutex, m_chained); }

void ResponseReaderFactory::setChained(ResponseReaderFactory *factory) { replaceGuarded(m_mutex, m_chained, factory); }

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
