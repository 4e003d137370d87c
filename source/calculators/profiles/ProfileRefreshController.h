#pragma once
// Turns an account update's profile-change letters, and a change of its
// LeverageProfileID, into calls on the registered listeners, which reload what they
// cache. The session owns one; the commission controller, the markup provider and the
// accounts-properties refresher register with it.
//
// Ownership: listeners are not owned; a listener removes itself before it goes.
// Threads: any thread. m_mutex guards the listener list; listeners are called on a
// snapshot, outside it.
#include "IZTGAccountRow.h"
#include "calculators/profiles/IProfileRefreshControllerListener.h"
#include "platform/Mutex.h"

#include <string_view>
#include <vector>

namespace ztg {

class ProfileRefreshController
{
public:
    /// Appends the listener unless it is registered already.
    void addListener(IProfileRefreshControllerListener *listener);
    void removeListener(IProfileRefreshControllerListener *listener);

    /// The account row was updated: one call on every listener per letter of letters, in
    /// order, then onProfileRefresh3 when the LeverageProfileID changed. The caller empties
    /// the row's letters afterwards.
    void onAccountChanged(IZTGAccountRow *account, std::string_view letters, std::string_view previousLeverageProfileID,
                          std::string_view newLeverageProfileID);

private:
    using Operation = void (IProfileRefreshControllerListener::*)(IZTGAccountRow *);
    void callEach(const std::vector<IProfileRefreshControllerListener *> &listeners, Operation operation,
                  IZTGAccountRow *account);

    platform::Mutex m_mutex;
    std::vector<IProfileRefreshControllerListener *> m_listeners; // guarded by m_mutex
};

/// The profile code of a change letter: 'U' 1, 'O' 2, 'A' 3, 'a' 4, 'L' 'M' 'l' 5, 'P' 6,
/// 'R' 'r' 7, any other 0.
int profileLetterCode(char letter);

} // namespace ztg
