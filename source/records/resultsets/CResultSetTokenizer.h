#pragma once
// The QEL result-set tokenizer. It splits a private copy of the text it is given (the
// text up to its first NUL), so the caller's text, which other threads may be reading
// (a Response is shared), is never written. Each field is NUL-terminated in the copy for
// its onField call; a run stopped by a false keeps that NUL. The copy lives as long as the
// tokenizer, so field pointers kept past their call point into it until then.
//  - ";" directly before a line feed or at the end of the text adds no empty field;
//    ";;" makes an empty field, and a ";" at the start of a row an empty first field;
//  - an empty line is a row without fields; a carriage return is an ordinary character.
#include "records/resultsets/IResultSetTokenizer.h"

#include <string>
#include <string_view>

namespace ztg {

class CResultSetTokenizer final : public IResultSetTokenizer
{
public:
    /// A null text is the empty text.
    explicit CResultSetTokenizer(const char *text);
    explicit CResultSetTokenizer(std::string_view text);

    void tokenize(ITokenizerCallback *callback) override;

private:
    /// Reports the fields of the line [cursor, lineEnd); false when a callback refused.
    bool tokenizeLine(ITokenizerCallback &callback, int row, char *cursor, char *lineEnd);

    std::string m_text;
};

} // namespace ztg
