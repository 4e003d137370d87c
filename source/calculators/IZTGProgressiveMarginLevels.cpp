// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGProgressiveMarginLevels.h"

IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels() = default;
IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels(const IZTGProgressiveMarginLevels &) = default;
IZTGProgressiveMarginLevels::IZTGProgressiveMarginLevels(IZTGProgressiveMarginLevels &&) = default;
IZTGProgressiveMarginLevels &IZTGProgressiveMarginLevels::operator=(const IZTGProgressiveMarginLevels &) = default;
IZTGProgressiveMarginLevels &IZTGProgressiveMarginLevels::operator=(IZTGProgressiveMarginLevels &&) = default;
IZTGProgressiveMarginLevels::~IZTGProgressiveMarginLevels() = default;
