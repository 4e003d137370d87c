// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGTimeframe.h"

// Gives both timeframe interfaces their special members as bodies in one translation unit. Being
// defaulted outside the class, they count as user-provided: the types are not trivially copyable,
// and code that constructs, copies or destroys them links to these definitions instead of
// generating its own.
IZTGTimeframe::IZTGTimeframe() = default;
IZTGTimeframe::IZTGTimeframe(const IZTGTimeframe &) = default;
IZTGTimeframe::IZTGTimeframe(IZTGTimeframe &&) = default;
IZTGTimeframe &IZTGTimeframe::operator=(const IZTGTimeframe &) = default;
IZTGTimeframe &IZTGTimeframe::operator=(IZTGTimeframe &&) = default;
IZTGTimeframe::~IZTGTimeframe() = default;

IZTGTimeframeCollection::IZTGTimeframeCollection() = default;
IZTGTimeframeCollection::IZTGTimeframeCollection(const IZTGTimeframeCollection &) = default;
IZTGTimeframeCollection::IZTGTimeframeCollection(IZTGTimeframeCollection &&) = default;
IZTGTimeframeCollection &IZTGTimeframeCollection::operator=(const IZTGTimeframeCollection &) = default;
IZTGTimeframeCollection &IZTGTimeframeCollection::operator=(IZTGTimeframeCollection &&) = default;
IZTGTimeframeCollection::~IZTGTimeframeCollection() = default;
