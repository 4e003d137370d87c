#pragma once
// IBidAskProvider over a login's tables: the instrument by name in the instruments table,
// then its offer row in the offers table. Lives for one calculation; holds the manager.
#include "calculators/IBidAskProvider.h"
#include "common/Ref.h"
#include "protocols/desk/ICommonTableManager.h"

namespace ztg {

class BidAskProvider final : public IBidAskProvider
{
public:
    explicit BidAskProvider(ICommonTableManager *manager) : m_manager(Ref<ICommonTableManager>::share(manager)) {}

    bool getBidAsk(const char *symbol, double *bid, double *ask) override;

private:
    const Ref<ICommonTableManager> m_manager;
};

} // namespace ztg
