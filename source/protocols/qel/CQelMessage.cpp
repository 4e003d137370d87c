/*
 * Replaces the stored text with that of a received field group; a null group leaves it untouched.
 */
#include "protocols/qel/CQelMessage.h"

#include "transport/IFixDefs.h"

namespace ztg {

bool CQelMessage::parse(transport::IFieldGroup *message)
{
    if (!message)
        return false;
    clear();
    setText(message->getString(transport::IFixDefs::FLDTAG_TEXT));
    return true;
}

} // namespace ztg
