#pragma once
// Small readers and makers of the session protocol's control frames, shared by the
// connection's link handling and its login handshake. Pure functions: any thread.
#include "transport/FieldGroup.h"
#include "transport/SessionProtocol.h"

#include <string>

namespace ztg::transport {

/// The text of tag in group, "" when absent.
inline std::string fieldText(const FieldGroup &group, const char *tag)
{
    const char *value = group.getString(tag);
    return value ? value : "";
}

/// An empty control frame of the given type.
inline FieldGroup controlFrame(const char *type)
{
    FieldGroup frame;
    frame.setString(protocol::kType, type);
    return frame;
}

} // namespace ztg::transport
