/*
 * Answers instrument questions by fetching the desk's table manager and looking the name up
 * afresh, so no answer outlives the table it came from.
 */
#include "calculators/ZTGInstrumentInfoProvider.h"

#include "calculators/OfferLookup.h"

namespace ztg {

namespace {
std::shared_ptr<const InstrumentInfo> lookUp(TradeDesk *desk, const char *instrument)
{
    const Ref<ICommonTableManager> manager = Ref<ICommonTableManager>::adopt(desk ? desk->getTablesManager() : nullptr);
    return findInstrument(manager.get(), instrument);
}
} // namespace

int ZTGInstrumentInfoProvider::getBaseUnitSize(const char *instrument)
{
    const std::shared_ptr<const InstrumentInfo> info = lookUp(m_desk.get(), instrument);
    // An unknown instrument gives -1 here but 0 in getInstrumentType, so the two need different
    // checks.
    return info ? info->BaseUnitSize : -1;
}

int ZTGInstrumentInfoProvider::getInstrumentType(const char *instrument)
{
    const std::shared_ptr<const InstrumentInfo> info = lookUp(m_desk.get(), instrument);
    return info ? info->InstrumentType : 0;
}

} // namespace ztg
