#pragma once
// LoginRules: what the trading connection's login brought (the transport's stored
// results of the EXTRA commands), as responses with an empty request id: the tables'
// refresh responses by table type, and the system properties (type GetSystemProperties).
//
// Ownership: born with one reference (fill's caller). Getters add one for their caller.
// Threads: immutable once built; any thread may read it.
#include "IZTGLoginRules.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/responses/Response.h"
#include "transport/IUserSession.h"

#include <map>
#include <vector>

namespace ztg {

class LoginRules final : public TThreadSafeAddRefImpl<IZTGLoginRules>
{
public:
    /// The rules of tradeSession's stored login results for the tables listed (each under
    /// its refresh command's code) and for the system properties (code 3).
    static Ref<LoginRules> fill(transport::IUserSession *tradeSession, const std::vector<ZTGTableType> &tables);

    bool isTableLoadedByDefault(ZTGTableType table) override;
    IZTGResponse *getTableRefreshResponse(ZTGTableType table) override;
    IZTGResponse *getSystemSettingsResponse() override;
    IZTGPermissionChecker *getPermissionChecker() override { return nullptr; }
    IZTGTradingSettingsProvider *getTradingSettingsProvider() override { return nullptr; }

private:
    ~LoginRules() override = default;

    std::map<ZTGTableType, Ref<Response>> m_tableResponses;
    Ref<Response> m_systemSettingsResponse;
};

} // namespace ztg
