// Defined here, not inline, so that libztg.so exports them.
#include "IZTGCommissionsProvider.h"
#include "common/InterfaceSpecialMembers.h"

ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGCommissionDescription)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGCommissionDescriptionsCollection)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGCommissionProviderListener)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGCommissionsProvider)
