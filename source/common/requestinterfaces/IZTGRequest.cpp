// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGRequest.h"

IZTGRequest::IZTGRequest() = default;
IZTGRequest::IZTGRequest(const IZTGRequest &) = default;
IZTGRequest::IZTGRequest(IZTGRequest &&) = default;
IZTGRequest &IZTGRequest::operator=(const IZTGRequest &) = default;
IZTGRequest &IZTGRequest::operator=(IZTGRequest &&) = default;
IZTGRequest::~IZTGRequest() = default;
