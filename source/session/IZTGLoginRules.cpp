// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGLoginRules.h"

IZTGLoginRules::IZTGLoginRules() = default;
IZTGLoginRules::IZTGLoginRules(const IZTGLoginRules &) = default;
IZTGLoginRules::IZTGLoginRules(IZTGLoginRules &&) = default;
IZTGLoginRules &IZTGLoginRules::operator=(const IZTGLoginRules &) = default;
IZTGLoginRules &IZTGLoginRules::operator=(IZTGLoginRules &&) = default;
IZTGLoginRules::~IZTGLoginRules() = default;
