#pragma once
// The QEL result-set tokenizer, over a NUL-terminated text it does not own and never
// writes: the text may be read by other threads at the same time (a Response is shared
// by the message thread and host threads) and must outlive the run. Each row is copied
// into the tokenizer's own buffer, where its fields are NUL-terminated for their onField
// calls (a run stopped by a false leaves the buffer so); row texts and positions point
// into the text.
//  - ";" directly before a line feed or at the end of the text adds no empty field;
//    ";;" makes an empty field, and a ";" at the start of a row an empty first field;
//  - an empty line is a row without fields; a carriage return is an ordinary character.
#include "records/resultsets/IResultSetTokenizer.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ztg {

class CResultSetTokenizer final : public IResultSetTokenizer
{
public:
    /// A null text is the empty text.
    explicit CResultSetTokenizer(const char *text) : m_text(text ? text : "") {}

    void tokenize(ITokenizerCallback *callback) override;

private:
    /// Copies the row [begin, end) into the row buffer and reports its fields; false when
    /// a callback refused.
    bool tokenizeRow(ITokenizerCallback &callback, int row, const char *begin, const char *end);
    /// Room for a row of the given bytes and its padding: the tokenizer's own array for
    /// the usual rows (a pushed update's), so reading one allocates nothing.
    char *rowBuffer(std::size_t bytes);

    static constexpr std::size_t kInlineRowBytes = 512;

    const char *const m_text;
    // The row being reported, NUL-terminated and padded to whole 16-byte blocks (what the
    // padding holds is masked off): in m_inlineRow when it fits, else in m_longRow.
    alignas(16) std::array<char, kInlineRowBytes> m_inlineRow;
    std::vector<char> m_longRow;
};

} // namespace ztg
