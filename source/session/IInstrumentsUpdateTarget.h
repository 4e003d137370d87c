#pragma once
// The table manager's side of the instrument pre-listener: it brings the instruments
// table up to date from a pushed update before any other listener sees the update.
// Reference counted; called on the transport's message thread.
#include "IAddRef.h"

#include <string>

namespace ztg {

class IInstrumentsUpdateTarget : public IAddRef
{
public:
    /// text: the update from its first "INSTRMT" on. Fires the instruments-updates signal
    /// with Started, parses the text into the instruments table (nonChangedValue marks an
    /// unchanged field) and fires Finished.
    virtual void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue) = 0;
};

} // namespace ztg
