// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGInstrumentInfoProvider.h"
#include "IZTGPipCostCalculator.h"
#include "IZTGProgressiveMarginLevels.h"

// A special member added to the header's declarations needs its definition here too, or code that
// uses it fails to link.
IZTGPipCostCalculator::IZTGPipCostCalculator() = default;
IZTGPipCostCalculator::IZTGPipCostCalculator(const IZTGPipCostCalculator &) = default;
// A class that declares its copies or destructor gets no implicit moves, so the moves are spelled
// out.
IZTGPipCostCalculator::IZTGPipCostCalculator(IZTGPipCostCalculator &&) = default;
IZTGPipCostCalculator &IZTGPipCostCalculator::operator=(const IZTGPipCostCalculator &) = default;
IZTGPipCostCalculator &IZTGPipCostCalculator::operator=(IZTGPipCostCalculator &&) = default;
// A derived object's destructor ends by calling this one, so it needs a body even if it is
// declared pure virtual.
IZTGPipCostCalculator::~IZTGPipCostCalculator() = default;

IZTGInstrumentInfoProvider::IZTGInstrumentInfoProvider() = default;
IZTGInstrumentInfoProvider::IZTGInstrumentInfoProvider(const IZTGInstrumentInfoProvider &) = default;
IZTGInstrumentInfoProvider::IZTGInstrumentInfoProvider(IZTGInstrumentInfoProvider &&) = default;
// This body covers the interface's own part only, so it leaves a derived object's fields as they
// were.
IZTGInstrumentInfoProvider &IZTGInstrumentInfoProvider::operator=(const IZTGInstrumentInfoProvider &) = default;
IZTGInstrumentInfoProvider &IZTGInstrumentInfoProvider::operator=(IZTGInstrumentInfoProvider &&) = default;
IZTGInstrumentInfoProvider::~IZTGInstrumentInfoProvider() = default;

// Declaring any other constructor suppresses the implicit default one, which derived classes need
// to build their base part.
IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels() = default;
IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels(const IZTGProgressiveMarginLevels &) = default;
IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels(IZTGProgressiveMarginLevels &&) = default;
IZTGProgressiveMarginLevels &IZTGProgressiveMarginLevels::operator=(const IZTGProgressiveMarginLevels &) = default;
IZTGProgressiveMarginLevels &IZTGProgressiveMarginLevels::operator=(IZTGProgressiveMarginLevels &&) = default;
IZTGProgressiveMarginLevels::~IZTGProgressiveMarginLevels() = default;
