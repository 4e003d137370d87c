#pragma once
// The server's system properties: name and value texts, such as "BASE_TIME_ZONE".
// Returned texts belong to the reader and stay valid while the caller holds it.
// The reader itself comes with the records; this is its interface.
#include "IAddRef.h"

class ZTG_API IZTGSystemPropertiesReader : public IAddRef
{
public:
    /// The value of the first property with exactly that name, or null.
    virtual const char *findProperty(const char *name) = 0;
    /// The name of the property at index (0 to size() - 1); its value goes to *value.
    virtual const char *getProperty(int index, const char **value) = 0;
    virtual int size() = 0;
};
