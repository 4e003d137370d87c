// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGTableManagerListener.h"

IZTGTableManagerListener::IZTGTableManagerListener() = default;
IZTGTableManagerListener::IZTGTableManagerListener(const IZTGTableManagerListener &) = default;
IZTGTableManagerListener::IZTGTableManagerListener(IZTGTableManagerListener &&) = default;
IZTGTableManagerListener &IZTGTableManagerListener::operator=(const IZTGTableManagerListener &) = default;
IZTGTableManagerListener &IZTGTableManagerListener::operator=(IZTGTableManagerListener &&) = default;
IZTGTableManagerListener::~IZTGTableManagerListener() = default;
void IZTGTableManagerListener::onStatusChanged(ZTGTableManagerStatus, IZTGTableManager *) {}
