#pragma once
// TradingSettingsProvider: the login's trading-settings provider, handed to the host
// through the login rules. init reads nothing: no setting comes from the system
// properties.
//
// Ownership: born with one reference. Threads: any thread; it holds no state.
#include "IZTGTradingSettingsProvider.h"
#include "common/ThreadSafeAddRef.h"

namespace ztg {

class TradingSettingsProvider final : public TThreadSafeAddRefImpl<IZTGTradingSettingsProvider>
{
public:
    void init() {}

private:
    ~TradingSettingsProvider() override = default;
};

} // namespace ztg
