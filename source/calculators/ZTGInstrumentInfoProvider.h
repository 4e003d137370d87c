#pragma once
// The session's IZTGInstrumentInfoProvider: the instruments table of the trade desk's
// table manager, read on every call.
// Ownership: holds the trade desk with a reference. Threads: any; no lock of its own.
#include "IZTGInstrumentInfoProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/TradeDesk.h"

namespace ztg {

class ZTGInstrumentInfoProvider final : public TThreadSafeAddRefImpl<IZTGInstrumentInfoProvider>
{
public:
    explicit ZTGInstrumentInfoProvider(TradeDesk *desk) : m_desk(Ref<TradeDesk>::share(desk)) {}

    int getBaseUnitSize(const char *instrument) override;
    int getInstrumentType(const char *instrument) override;
    int getReservedValue() override { return 0; }

private:
    const Ref<TradeDesk> m_desk;
};

} // namespace ztg
