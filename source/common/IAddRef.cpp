// Defined here, not inline, so that libztg.so exports them for hosts deriving their own
// listeners. Interfaces have no data: the copies copy nothing.
#include "IAddRef.h"

IAddRef::IAddRef() = default;
IAddRef::IAddRef(const IAddRef &) = default;
IAddRef &IAddRef::operator=(const IAddRef &) = default;
IAddRef &IAddRef::operator=(IAddRef &&) = default;
IAddRef::~IAddRef() = default;
