#pragma once
// UsedMarginProvider: the margin data of an offer for a leverage profile, read afresh
// from the manager's tables on every call: Margin1, Margin2 and the ladder of the
// accounts-properties record, and the base unit size and type of the offer's instrument.
// None (null) without the record, the offer row or the instrument record.
//
// Keeps a plain pointer to the manager: it lives inside one of the manager's tables, so
// a reference would keep the manager alive through its own table.
// Threads: any; the tables guard themselves.
#include "calculators/margin/IUsedMarginProvider.h"
#include "calculators/margin/LadderLevelParser.h"
#include "protocols/desk/ICommonTableManager.h"

namespace ztg {

class UsedMarginProvider final : public IUsedMarginProvider
{
public:
    explicit UsedMarginProvider(ICommonTableManager *manager) noexcept : m_manager(manager) {}

    std::shared_ptr<const MarginDescriptor> getUsedMargin(const char *profileKey, const char *offerId) override;

private:
    ICommonTableManager *const m_manager;
    const LadderLevelParser m_parser{};
};

} // namespace ztg
