#include "IAddRef.h"

IAddRef::~IAddRef() = default;
