// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGGenericTableResponseReader.h"
#include "IZTGTable.h"
#include "IZTGTableListener.h"
#include "common/InterfaceSpecialMembers.h"
#include "IZTGTableManager.h"

ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGTableListener)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGEachRowListener)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGUpdatesProcessStatusListener)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGGenericTableResponseReader)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGTable)
ZTG_INTERFACE_SPECIAL_MEMBERS(IZTGTableManager)
