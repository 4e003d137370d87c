/*
 * Translates change letters into codes with one table and codes into listener operations with
 * another, then makes the calls. The list is copied under the mutex and the calls run on the copy,
 * so a listener may register or remove listeners from inside a call; the change counts from the
 * next account update.
 */
#include "calculators/profiles/ProfileRefreshController.h"

#include <algorithm>
#include <iterator>

namespace ztg {
namespace {

struct LetterCode
{
    char letter;
    int code;
};

// Each code is an index into kOperationByCode, so a new code needs an entry there as well.
constexpr LetterCode kLetterCodes[] = {
    {'U', 1}, {'O', 2}, {'A', 3}, {'a', 4}, {'L', 5}, {'M', 5}, {'l', 5}, {'P', 6}, {'R', 7}, {'r', 7},
};

using Operation = void (IProfileRefreshControllerListener::*)(IZTGAccountRow *);

// Indexed by profile code; code 0 calls nothing.
constexpr Operation kOperationByCode[] = {
    nullptr,
    &IProfileRefreshControllerListener::onProfileRefresh1,
    &IProfileRefreshControllerListener::onProfileRefresh7,
    &IProfileRefreshControllerListener::onProfileRefresh2,
    &IProfileRefreshControllerListener::onProfileRefresh2,
    &IProfileRefreshControllerListener::onProfileRefresh4,
    &IProfileRefreshControllerListener::onProfileRefresh5,
    &IProfileRefreshControllerListener::onProfileRefresh6,
};

} // namespace

int profileLetterCode(char letter)
{
    // Case matters: 'A' gives 3 and 'a' gives 4, though both end at onProfileRefresh2.
    const auto *found = std::find_if(std::begin(kLetterCodes), std::end(kLetterCodes),
                                     [letter](const LetterCode &entry) { return entry.letter == letter; });
    return found == std::end(kLetterCodes) ? 0 : found->code;
}

void ProfileRefreshController::addListener(IProfileRefreshControllerListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    // A null is ignored, so callEach can call through its pointers without a test.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ProfileRefreshController::removeListener(IProfileRefreshControllerListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void ProfileRefreshController::onAccountChanged(IZTGAccountRow *account, std::string_view letters,
                                                std::string_view previousLeverageProfileID,
                                                std::string_view newLeverageProfileID)
{
    std::vector<IProfileRefreshControllerListener *> listeners;
    {
        platform::MutexGuard guard(m_mutex);
        listeners = m_listeners;
    }
    // Letters are not merged: "LM" calls onProfileRefresh4 twice on each listener. An unlisted
    // letter gives code 0, whose null entry skips the call.
    for (const char letter : letters)
        if (const Operation operation = kOperationByCode[profileLetterCode(letter)])
            callEach(listeners, operation, account);
    // Independent of the letters, so it also fires when letters is empty.
    if (previousLeverageProfileID != newLeverageProfileID)
        callEach(listeners, &IProfileRefreshControllerListener::onProfileRefresh3, account);
}

// Calls in order of registration; calling through the member pointer still reaches the listener's
// override.
void ProfileRefreshController::callEach(const std::vector<IProfileRefreshControllerListener *> &listeners,
                                        Operation operation, IZTGAccountRow *account)
{
    for (IProfileRefreshControllerListener *listener : listeners)
        (listener->*operation)(account);
}

} // namespace ztg
