// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGTradingSettingsProvider.h"

IZTGTradingSettingsProvider::IZTGTradingSettingsProvider() = default;
IZTGTradingSettingsProvider::IZTGTradingSettingsProvider(const IZTGTradingSettingsProvider &) = default;
IZTGTradingSettingsProvider::IZTGTradingSettingsProvider(IZTGTradingSettingsProvider &&) = default;
IZTGTradingSettingsProvider &IZTGTradingSettingsProvider::operator=(const IZTGTradingSettingsProvider &) = default;
IZTGTradingSettingsProvider &IZTGTradingSettingsProvider::operator=(IZTGTradingSettingsProvider &&) = default;
IZTGTradingSettingsProvider::~IZTGTradingSettingsProvider() = default;
