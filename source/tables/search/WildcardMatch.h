#pragma once
// wildcardMatch: how far a text pattern covers a text, without backtracking. '*' skips
// text bytes up to the first one equal to the pattern byte after it (to the end of the
// text when the star is last); '?' takes any one byte; any other byte must equal the
// text's (case matters). Each start position of the text is tried in turn; the first
// walk that uses up the whole pattern gives the number of text bytes it covered, with
// start and end set to its bounds. 0 for an empty text, an empty pattern or no match.
namespace ztg {

int wildcardMatch(const char *text, const char *pattern, int &start, int &end);

} // namespace ztg
