#pragma once
// Umbrella header: a host includes only this.
#include "ZTGExport.h"
#include "IAddRef.h"
#include "ZTGTypes.h"
#include "IZTGValueMap.h"
#include "IZTGTimeConverter.h"
#include "CZTGDateUtils.h"
#include "ZTGAtomic.h"
