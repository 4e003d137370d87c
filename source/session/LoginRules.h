#pragma once
// LoginRules: what the trading connection's login brought (the transport's stored
// results of the EXTRA commands), as responses with an empty request id: the tables'
// refresh responses by table type, and the system properties (type GetSystemProperties);
// with a trade desk also its permission checker and trading-settings provider.
//
// Ownership: born with one reference (fill's caller). Getters add one for their caller.
// Threads: immutable once built (fill, then the two setters, before it is handed out);
// any thread may read it.
#include "IZTGLoginRules.h"
#include "IZTGPermissionChecker.h"
#include "IZTGTradingSettingsProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/responses/Response.h"
#include "transport/IUserSession.h"

#include <map>
#include <utility>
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
    IZTGPermissionChecker *getPermissionChecker() override { return m_permissionChecker.share(); }
    IZTGTradingSettingsProvider *getTradingSettingsProvider() override { return m_tradingSettingsProvider.share(); }

    void setPermissionChecker(Ref<IZTGPermissionChecker> checker) { m_permissionChecker = std::move(checker); }
    void setTradingSettingsProvider(Ref<IZTGTradingSettingsProvider> provider)
    {
        m_tradingSettingsProvider = std::move(provider);
    }

private:
    ~LoginRules() override = default;

    std::map<ZTGTableType, Ref<Response>> m_tableResponses;
    Ref<Response> m_systemSettingsResponse;
    Ref<IZTGPermissionChecker> m_permissionChecker;
    Ref<IZTGTradingSettingsProvider> m_tradingSettingsProvider;
};

} // namespace ztg
