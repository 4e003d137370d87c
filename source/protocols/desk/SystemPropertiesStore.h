#pragma once
// The login's system properties as the trade desk keeps them: the host's reader, plus
// what the protocol provider and the pushed "PARAM" changes write.
//
// Ownership: reference counted (IZTGSystemPropertiesReader). Texts handed out stay valid
// while the store lives, even after a change replaces them.
// Threads: any thread; the store guards itself.
#include "IZTGSystemPropertiesReader.h"
#include "protocols/desk/SystemPropertyPairs.h"

namespace ztg {

class SystemPropertiesStore : public IZTGSystemPropertiesReader
{
public:
    /// Replaces every property with those of a system-properties result set (a header
    /// line, then "name;value;" lines).
    virtual void loadResultSet(const char *text) = 0;
    /// Replaces the value of every property of that name; adds nothing when it is absent.
    virtual void setProperty(const char *name, const char *value) = 0;
    /// Adds the property unless one of that name exists; an existing one keeps its value.
    virtual void addPropertyIfAbsent(const char *name, const char *value) = 0;
    /// Replaces every property with the pairs, in their order.
    virtual void replaceProperties(const SystemPropertyPairs &pairs) = 0;
};

} // namespace ztg
