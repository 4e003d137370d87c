#include "records/resultsets/CResultSetTokenizer.h"

#include "platform/TextSearch.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace ztg {
namespace {

constexpr size_t kBlock = 16;

size_t wholeBlocks(size_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

/// Bit i set when row[offset + i] is ';', for the 16 bytes at offset.
uint32_t separatorsAt(const char *row, size_t offset)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + offset));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';'))));
}

} // namespace

bool CResultSetTokenizer::tokenizeRow(ITokenizerCallback &callback, int row, const char *begin, const char *end)
{
    const size_t length = static_cast<size_t>(end - begin);
    // The padding keeps every 16-byte load inside the buffer; separators found past the
    // row's own bytes are masked off below.
    char *const text = rowBuffer(wholeBlocks(length + 1));
    std::memcpy(text, begin, length);
    text[length] = '\0';

    int column = -1;
    size_t fieldStart = 0;
    for (size_t offset = 0; offset < length; offset += kBlock) {
        uint32_t separators = separatorsAt(text, offset);
        if (length - offset < kBlock)
            separators &= (1u << (length - offset)) - 1;
        while (separators) {
            const size_t at = offset + static_cast<size_t>(__builtin_ctz(separators));
            separators &= separators - 1;
            text[at] = '\0';
            if (!callback.onField(row, ++column, text + fieldStart))
                return false;
            fieldStart = at + 1;
        }
    }
    // A ";" that ends the row, or an empty row, leaves no last field.
    return fieldStart >= length || callback.onField(row, ++column, text + fieldStart);
}

char *CResultSetTokenizer::rowBuffer(size_t bytes)
{
    if (bytes <= m_inlineRow.size())
        return m_inlineRow.data();
    if (m_longRow.size() < bytes)
        m_longRow.resize(bytes);
    return m_longRow.data();
}

void CResultSetTokenizer::tokenize(ITokenizerCallback *callback)
{
    if (!callback || !callback->onBegin())
        return;
    const char *cursor = m_text;
    int row = -1;
    while (*cursor != '\0') {
        if (!callback->onRowBeginWithText(++row, cursor))
            return;
        const char *rowEnd = platform::findCharOrEnd(cursor, '\n');
        // The last row is closed at the end of the text whether or not a line feed ends it.
        if (!tokenizeRow(*callback, row, cursor, rowEnd) || !callback->onRowEndWithText(row, rowEnd))
            return;
        cursor = *rowEnd == '\n' ? rowEnd + 1 : rowEnd;
    }
    callback->onEnd();
}

} // namespace ztg
