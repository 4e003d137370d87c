// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGRequestFactory.h"

// The class declares these members without bodies, so code that uses one links to the definition
// here; dropping a line still compiles this file but breaks that link.
IZTGRequestFactory::IZTGRequestFactory() = default;
IZTGRequestFactory::IZTGRequestFactory(const IZTGRequestFactory &) = default;
// With no data to take over, a move leaves its source as it was, just as a copy does.
IZTGRequestFactory::IZTGRequestFactory(IZTGRequestFactory &&) = default;
IZTGRequestFactory &IZTGRequestFactory::operator=(const IZTGRequestFactory &) = default;
IZTGRequestFactory &IZTGRequestFactory::operator=(IZTGRequestFactory &&) = default;
// A derived class's destructor calls this one, so each implementation of the interface needs it at
// link time.
IZTGRequestFactory::~IZTGRequestFactory() = default;

IZTGDealerRequestFactory::IZTGDealerRequestFactory() = default;
// Defaulting outside the class is an error where the member would be deleted, so a base that
// cannot be copied stops the build here.
IZTGDealerRequestFactory::IZTGDealerRequestFactory(const IZTGDealerRequestFactory &) = default;
IZTGDealerRequestFactory::IZTGDealerRequestFactory(IZTGDealerRequestFactory &&) = default;
IZTGDealerRequestFactory &IZTGDealerRequestFactory::operator=(const IZTGDealerRequestFactory &) = default;
IZTGDealerRequestFactory &IZTGDealerRequestFactory::operator=(IZTGDealerRequestFactory &&) = default;
IZTGDealerRequestFactory::~IZTGDealerRequestFactory() = default;

IZTGInternalDealerRequestFactory::IZTGInternalDealerRequestFactory() = default;
IZTGInternalDealerRequestFactory::IZTGInternalDealerRequestFactory(const IZTGInternalDealerRequestFactory &) = default;
IZTGInternalDealerRequestFactory::IZTGInternalDealerRequestFactory(IZTGInternalDealerRequestFactory &&) = default;
IZTGInternalDealerRequestFactory &IZTGInternalDealerRequestFactory::operator=(const IZTGInternalDealerRequestFactory &) = default;
IZTGInternalDealerRequestFactory &IZTGInternalDealerRequestFactory::operator=(IZTGInternalDealerRequestFactory &&) = default;
IZTGInternalDealerRequestFactory::~IZTGInternalDealerRequestFactory() = default;
