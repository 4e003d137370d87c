// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGValueMap.h"

IZTGValueMap::IZTGValueMap() = default;
IZTGValueMap::IZTGValueMap(const IZTGValueMap &) = default;
IZTGValueMap::IZTGValueMap(IZTGValueMap &&) = default;
IZTGValueMap &IZTGValueMap::operator=(const IZTGValueMap &) = default;
IZTGValueMap &IZTGValueMap::operator=(IZTGValueMap &&) = default;
IZTGValueMap::~IZTGValueMap() = default;
