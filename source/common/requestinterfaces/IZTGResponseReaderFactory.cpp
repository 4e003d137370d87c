// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGResponseReaderFactory.h"

IZTGResponseReaderFactory::IZTGResponseReaderFactory() = default;
IZTGResponseReaderFactory::IZTGResponseReaderFactory(const IZTGResponseReaderFactory &) = default;
IZTGResponseReaderFactory::IZTGResponseReaderFactory(IZTGResponseReaderFactory &&) = default;
IZTGResponseReaderFactory &IZTGResponseReaderFactory::operator=(const IZTGResponseReaderFactory &) = default;
IZTGResponseReaderFactory &IZTGResponseReaderFactory::operator=(IZTGResponseReaderFactory &&) = default;
IZTGResponseReaderFactory::~IZTGResponseReaderFactory() = default;
