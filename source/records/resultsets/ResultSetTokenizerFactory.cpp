/*
 * Gives each call its own tokenizer, which keeps the text pointer without copying.
 */
#include "records/resultsets/ResultSetTokenizerFactory.h"

#include "records/resultsets/CResultSetTokenizer.h"

namespace ztg {

std::unique_ptr<IResultSetTokenizer> ResultSetTokenizerFactory::create(const char *text)
{
    return std::make_unique<CResultSetTokenizer>(text);
}

} // namespace ztg
