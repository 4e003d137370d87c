#pragma once
// The update kind (ZTGTableUpdateType) a QEL kind column names; -1 for none.
#include "ZTGUpdateTypes.h"

#include <cstdint>

namespace ztg {

inline constexpr int32_t kNoUpdateKind = -1;

/// By the text's first character: "I" Insert, "U" Update, "D" Delete.
constexpr int32_t updateKindOfLetter(const char *text)
{
    switch (text ? text[0] : '\0') {
    case 'I':
        return Insert;
    case 'U':
        return Update;
    case 'D':
        return Delete;
    default:
        return kNoUpdateKind;
    }
}

/// By the whole text: exactly "I", "U" or "D".
constexpr int32_t updateKindOfText(const char *text)
{
    return text && text[0] && !text[1] ? updateKindOfLetter(text) : kNoUpdateKind;
}

} // namespace ztg
