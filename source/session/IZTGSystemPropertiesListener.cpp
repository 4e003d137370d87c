// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGSystemPropertiesListener.h"

IZTGSystemPropertiesListener::IZTGSystemPropertiesListener() = default;
IZTGSystemPropertiesListener::IZTGSystemPropertiesListener(const IZTGSystemPropertiesListener &) = default;
IZTGSystemPropertiesListener::IZTGSystemPropertiesListener(IZTGSystemPropertiesListener &&) = default;
IZTGSystemPropertiesListener &IZTGSystemPropertiesListener::operator=(const IZTGSystemPropertiesListener &) = default;
IZTGSystemPropertiesListener &IZTGSystemPropertiesListener::operator=(IZTGSystemPropertiesListener &&) = default;
IZTGSystemPropertiesListener::~IZTGSystemPropertiesListener() = default;
