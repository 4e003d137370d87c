// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGResponseListener.h"

IZTGResponseListener::IZTGResponseListener() = default;
IZTGResponseListener::IZTGResponseListener(const IZTGResponseListener &) = default;
IZTGResponseListener::IZTGResponseListener(IZTGResponseListener &&) = default;
IZTGResponseListener &IZTGResponseListener::operator=(const IZTGResponseListener &) = default;
IZTGResponseListener &IZTGResponseListener::operator=(IZTGResponseListener &&) = default;
IZTGResponseListener::~IZTGResponseListener() = default;
