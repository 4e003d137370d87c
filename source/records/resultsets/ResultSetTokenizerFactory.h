#pragma once
// The factory of CResultSetTokenizer. Stateless: any thread.
#include "records/resultsets/IResultSetTokenizerFactory.h"

namespace ztg {

class ResultSetTokenizerFactory final : public IResultSetTokenizerFactory
{
public:
    std::unique_ptr<IResultSetTokenizer> create(const char *text) override;
};

} // namespace ztg
