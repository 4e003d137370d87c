// Defined here, not inline, so that libztg.so exports the interface's type.
#include "IZTGTimeConverter.h"

IZTGTimeConverter::IZTGTimeConverter() = default;
IZTGTimeConverter::~IZTGTimeConverter() = default;
