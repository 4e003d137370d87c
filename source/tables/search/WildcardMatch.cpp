#include "tables/search/WildcardMatch.h"

namespace ztg {

namespace {

constexpr int kMismatch = -1;

// One walk from text: the covered byte count, or kMismatch; patternLeft says whether the
// walk stopped before the pattern was used up.
int walkFrom(const char *text, const char *pattern, bool &patternLeft)
{
    int count = 0;
    const char *t = text;
    const char *p = pattern;
    while (*p != '\0' && *t != '\0' && count != kMismatch) {
        const char c = *p++;
        if (c == '*') {
            const char next = *p; // not consumed: the byte after the star still has to match
            for (; *t != '\0' && *t != next; ++t)
                ++count;
        } else if (c == '?') {
            ++count;
            ++t;
        } else {
            count = c == *t ? count + 1 : kMismatch;
            ++t;
        }
    }
    patternLeft = *p != '\0';
    return count;
}

} // namespace

int wildcardMatch(const char *text, const char *pattern, int &start, int &end)
{
    if (!text || !pattern || *pattern == '\0')
        return 0;
    for (int s = 0; text[s] != '\0'; ++s) {
        bool patternLeft = false;
        const int count = walkFrom(text + s, pattern, patternLeft);
        if (count >= 1 && !patternLeft) {
            start = s;
            end = s + count;
            return count;
        }
    }
    return 0;
}

} // namespace ztg
