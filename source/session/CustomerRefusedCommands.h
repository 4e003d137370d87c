#pragma once
// The order commands a customer login (user kind UserCustomer) may not send: the
// session drops them before they leave. Pure: any thread.
#include "IZTGRequest.h"

#include <cstdint>

namespace ztg {

/// DeleteOrder, EditOrder, AcceptOrder, RequoteOrder, CreateOrder (also CreateOCO and
/// CreateOTO) and DeactivateOrder.
inline constexpr uint32_t kCustomerRefusedCommandCodes[] = {19, 20, 31, 32, 34, 38};

/// Whether request is a command that a login of userKind may not send.
bool isRefusedForUserKind(int userKind, IZTGRequest *request);

} // namespace ztg
