#include "session/PreEventResponseListener.h"

#include "protocols/responses/OwnResponse.h"

#include <string_view>
#include <utility>

namespace ztg {

void PreEventResponseListener::setTablesManager(Ref<IInstrumentsUpdateTarget> tablesManager, const char *nonChangedValue)
{
    Ref<IInstrumentsUpdateTarget> previous; // released outside the lock
    platform::MutexGuard guard(m_mutex);
    previous = std::exchange(m_tablesManager, std::move(tablesManager));
    m_nonChangedValue = nonChangedValue ? nonChangedValue : "";
}

void PreEventResponseListener::onTablesUpdates(IZTGResponse *response)
{
    // Only the library's own responses carry what is read here; a host may push others.
    if (auto *own = asOwnResponse(response))
        onTablesUpdatesText(own->getData().c_str());
}

void PreEventResponseListener::onTablesUpdatesText(const char *text)
{
    if (!text)
        return;
    // A find looks for the rare 'I' first: a search of the whole word walks every byte.
    const std::string_view all(text);
    const std::size_t at = all.find("INSTRMT");
    if (at == std::string_view::npos)
        return;
    const char *instruments = text + at;
    Ref<IInstrumentsUpdateTarget> tablesManager;
    std::string nonChangedValue;
    {
        platform::MutexGuard guard(m_mutex);
        tablesManager = m_tablesManager;
        nonChangedValue = m_nonChangedValue;
    }
    if (tablesManager)
        tablesManager->applyInstrumentsUpdate(instruments, nonChangedValue);
}

} // namespace ztg
