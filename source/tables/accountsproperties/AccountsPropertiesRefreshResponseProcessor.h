#pragma once
// Puts the answers of an accounts-properties batch into the table: the table is
// Refreshing from the batch's start; at its end the change listeners are told and the
// status becomes Refreshed, or Failed when a request of the batch was refused (what came
// is kept). Threads: those of BatchResponseProcessor; the table guards itself.
#include "common/Ref.h"
#include "records/resultsets/IResultSetTokenizerFactory.h"
#include "tables/accountsproperties/IResponseProcessor.h"
#include "tables/manager/AccountsPropertiesTable.h"

namespace ztg {

class AccountsPropertiesRefreshResponseProcessor final : public IResponseProcessor
{
public:
    AccountsPropertiesRefreshResponseProcessor(Ref<AccountsPropertiesTable> table,
                                               IResultSetTokenizerFactory &tokenizers,
                                               ITokenizerCallbackFactory &parsers)
        : m_table(std::move(table)), m_tokenizers(tokenizers), m_parsers(parsers)
    {
    }

    void onBatchStarted() override { m_table->setStatus(Refreshing); }
    void onBatchFinished(bool failed) override;
    void processResponse(const char *text) override;

private:
    const Ref<AccountsPropertiesTable> m_table;
    IResultSetTokenizerFactory &m_tokenizers;
    ITokenizerCallbackFactory &m_parsers;
};

} // namespace ztg
