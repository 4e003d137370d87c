// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGPermissionChecker.h"

IZTGPermissionChecker::IZTGPermissionChecker() = default;
IZTGPermissionChecker::IZTGPermissionChecker(const IZTGPermissionChecker &) = default;
IZTGPermissionChecker::IZTGPermissionChecker(IZTGPermissionChecker &&) = default;
IZTGPermissionChecker &IZTGPermissionChecker::operator=(const IZTGPermissionChecker &) = default;
IZTGPermissionChecker &IZTGPermissionChecker::operator=(IZTGPermissionChecker &&) = default;
IZTGPermissionChecker::~IZTGPermissionChecker() = default;
