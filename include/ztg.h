#pragma once
// Umbrella header: a host includes only this.
#include "ZTGExport.h"
#include "IAddRef.h"
#include "ZTGTypes.h"
#include "ZTGLoadHooks.h"
#include "IZTGTableIterator.h"
#include "CZTGTransport.h"
#include "ZTGLogger.h"
#include "IZTGRequest.h"
#include "IZTGTimeframe.h"
#include "IZTGSystemPropertiesReader.h"
#include "IZTGSessionStatus.h"
#include "IZTGSessionDescriptor.h"
