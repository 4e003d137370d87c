// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGSession.h"

// Defaulted outside the class body, these count as user-provided, so the class is not trivially
// copyable although there is nothing to copy.
IZTGSession::IZTGSession() = default;
IZTGSession::IZTGSession(const IZTGSession &) = default;
IZTGSession::IZTGSession(IZTGSession &&) = default;
IZTGSession &IZTGSession::operator=(const IZTGSession &) = default;
IZTGSession &IZTGSession::operator=(IZTGSession &&) = default;
IZTGSession::~IZTGSession() = default;

// A declared copy or move constructor suppresses the implicit default constructor, so the default
// one has to be written out with the others.
IZTGSessionPrivate::IZTGSessionPrivate() = default;
IZTGSessionPrivate::IZTGSessionPrivate(const IZTGSessionPrivate &) = default;
IZTGSessionPrivate::IZTGSessionPrivate(IZTGSessionPrivate &&) = default;
IZTGSessionPrivate &IZTGSessionPrivate::operator=(const IZTGSessionPrivate &) = default;
IZTGSessionPrivate &IZTGSessionPrivate::operator=(IZTGSessionPrivate &&) = default;
IZTGSessionPrivate::~IZTGSessionPrivate() = default;

// A declared move operation would delete the implicit copies, which is why both copies are
// defaulted beside the moves.
IZTGDealerSession::IZTGDealerSession() = default;
IZTGDealerSession::IZTGDealerSession(const IZTGDealerSession &) = default;
IZTGDealerSession::IZTGDealerSession(IZTGDealerSession &&) = default;
IZTGDealerSession &IZTGDealerSession::operator=(const IZTGDealerSession &) = default;
IZTGDealerSession &IZTGDealerSession::operator=(IZTGDealerSession &&) = default;
IZTGDealerSession::~IZTGDealerSession() = default;
