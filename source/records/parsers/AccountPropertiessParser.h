#pragma once
// The parse of an accounts-properties result set (command 143): row 0 is a header; each
// later row is one record (LeverageProfileID, OfferID, Margin1, Margin2, Margin3,
// Ladder), handed to the target at the row's end. Numbers that do not convert give 0.
// The target must outlive the parser. One parse on one thread at a time.
#include "IZTGResponse.h"
#include "protocols/desk/AccountPropertiesTarget.h"
#include "records/resultsets/IResultSetTokenizerFactory.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <optional>

namespace ztg {

class AccountPropertiessParser final : public ITokenizerCallback
{
public:
    explicit AccountPropertiessParser(AccountPropertiesTarget &target) : m_target(target) {}

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    AccountPropertiesTarget &m_target;
    std::optional<AccountPropertiesRecord> m_record;
};

/// Makes AccountPropertiessParser objects. Stateless: any thread.
class AccountPropertiessParserFactory final : public ITokenizerCallbackFactory
{
public:
    std::unique_ptr<ITokenizerCallback> create(AccountPropertiesTarget &target) override
    {
        return std::make_unique<AccountPropertiessParser>(target);
    }
};

/// Parses the result set of a library Response into target; false (nothing parsed) for
/// a null target or a response of another class.
bool parseAccountsPropertiesResponse(IZTGResponse *response, AccountPropertiesTarget *target);

} // namespace ztg
