#pragma once
// The request-parameter ids are the host's vocabulary: they live in the public header.
#include "ZTGRequestParameters.h"
