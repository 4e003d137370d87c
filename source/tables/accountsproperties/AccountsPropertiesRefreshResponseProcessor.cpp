/*
 * Turns each answer's text into table content, with a parser and a tokenizer made for that answer
 * alone.
 */
#include "tables/accountsproperties/AccountsPropertiesRefreshResponseProcessor.h"

#include "records/resultsets/IResultSetTokenizer.h"
#include "records/resultsets/ITokenizerCallback.h"

namespace ztg {

void AccountsPropertiesRefreshResponseProcessor::onBatchFinished(bool failed)
{
    // Listeners are told first; the final status follows once fireChanged has returned.
    m_table->fireChanged();
    m_table->setStatus(failed ? Failed : Refreshed);
}

void AccountsPropertiesRefreshResponseProcessor::processResponse(const char *text)
{
    const std::unique_ptr<ITokenizerCallback> parser = m_parsers.create(*m_table);
    const std::unique_ptr<IResultSetTokenizer> tokenizer = m_tokenizers.create(text ? text : "");
    tokenizer->tokenize(parser.get());
}

} // namespace ztg
