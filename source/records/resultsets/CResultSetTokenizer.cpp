#include "records/resultsets/CResultSetTokenizer.h"

#include "records/resultsets/ITokenizerCallback.h"

#include <cstring>

namespace ztg {
namespace {

std::string_view upToFirstNul(std::string_view text) { return text.substr(0, text.find('\0')); }

char *findOr(char *from, char *end, char wanted)
{
    void *found = std::memchr(from, wanted, static_cast<size_t>(end - from));
    return found ? static_cast<char *>(found) : end;
}

} // namespace

CResultSetTokenizer::CResultSetTokenizer(const char *text) : m_text(text ? text : "") {}

CResultSetTokenizer::CResultSetTokenizer(std::string_view text) : m_text(upToFirstNul(text)) {}

bool CResultSetTokenizer::tokenizeLine(ITokenizerCallback &callback, int row, char *cursor, char *lineEnd)
{
    int column = -1;
    while (cursor < lineEnd) {
        char *fieldEnd = findOr(cursor, lineEnd, ';');
        const char terminator = *fieldEnd; // ';', '\n' or the copy's own NUL
        *fieldEnd = '\0';
        if (!callback.onField(row, ++column, cursor))
            return false;
        *fieldEnd = terminator;
        cursor = fieldEnd < lineEnd ? fieldEnd + 1 : lineEnd;
    }
    return true;
}

void CResultSetTokenizer::tokenize(ITokenizerCallback *callback)
{
    if (!callback || !callback->onBegin())
        return;
    char *cursor = m_text.data();
    char *const end = cursor + m_text.size();
    int row = -1;
    while (cursor < end) {
        if (!callback->onRowBeginWithText(++row, cursor))
            return;
        char *lineEnd = findOr(cursor, end, '\n');
        if (!tokenizeLine(*callback, row, cursor, lineEnd))
            return;
        // The last row is closed at the end of the text whether or not a line feed ends it.
        if (!callback->onRowEndWithText(row, lineEnd))
            return;
        cursor = lineEnd < end ? lineEnd + 1 : end;
    }
    callback->onEnd();
}

} // namespace ztg
