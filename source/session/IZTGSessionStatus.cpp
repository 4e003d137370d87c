// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGSessionStatus.h"

// Assigning one status to another through this base alone leaves the target's state unchanged,
// since there are no fields here to assign.
IZTGSessionStatus::IZTGSessionStatus() = default;
IZTGSessionStatus::IZTGSessionStatus(const IZTGSessionStatus &) = default;
IZTGSessionStatus::IZTGSessionStatus(IZTGSessionStatus &&) = default;
IZTGSessionStatus &IZTGSessionStatus::operator=(const IZTGSessionStatus &) = default;
IZTGSessionStatus &IZTGSessionStatus::operator=(IZTGSessionStatus &&) = default;
IZTGSessionStatus::~IZTGSessionStatus() = default;

// Copy and move operations are not inherited, so the chart status needs its own set of definitions
// to export.
IZTGChartSessionStatus::IZTGChartSessionStatus() = default;
IZTGChartSessionStatus::IZTGChartSessionStatus(const IZTGChartSessionStatus &) = default;
IZTGChartSessionStatus::IZTGChartSessionStatus(IZTGChartSessionStatus &&) = default;
IZTGChartSessionStatus &IZTGChartSessionStatus::operator=(const IZTGChartSessionStatus &) = default;
IZTGChartSessionStatus &IZTGChartSessionStatus::operator=(IZTGChartSessionStatus &&) = default;
IZTGChartSessionStatus::~IZTGChartSessionStatus() = default;
