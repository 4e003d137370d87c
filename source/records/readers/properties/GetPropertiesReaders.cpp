/*
 * Replaces two exact texts with string literals and hands any other pointer back unchanged, null
 * included.
 */
#include "records/readers/properties/GetPropertiesReaders.h"

#include <cstring>

namespace ztg {

const char *GetAccountPropertiesResponseReader::yesNoAsLetter(const char *text)
{
    if (text && std::strcmp(text, "YES") == 0)
        return "Y";
    if (text && std::strcmp(text, "NO") == 0)
        return "N";
    return text;
}

} // namespace ztg
