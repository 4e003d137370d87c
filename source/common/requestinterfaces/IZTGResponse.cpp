// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGResponse.h"

IZTGResponse::IZTGResponse() = default;
IZTGResponse::IZTGResponse(const IZTGResponse &) = default;
IZTGResponse::IZTGResponse(IZTGResponse &&) = default;
IZTGResponse &IZTGResponse::operator=(const IZTGResponse &) = default;
IZTGResponse &IZTGResponse::operator=(IZTGResponse &&) = default;
IZTGResponse::~IZTGResponse() = default;
