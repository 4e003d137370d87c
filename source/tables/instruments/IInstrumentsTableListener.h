#pragma once
// Told of new and changed instruments, on the thread that updated the instruments table,
// outside the table's locks. The record passed is the one just published; a listener may
// keep it.
#include "IAddRef.h"
#include "protocols/desk/InstrumentInfo.h"

#include <memory>

namespace ztg {

class IInstrumentsTableListener : public IAddRef
{
public:
    virtual void onInstrumentAdded(const std::shared_ptr<const InstrumentInfo> &instrument) = 0;
    virtual void onInstrumentUpdated(const std::shared_ptr<const InstrumentInfo> &instrument) = 0;
};

} // namespace ztg
