#pragma once
// The subscription request types of the FIX requests, by the index the message objects
// keep: 0 snapshot, 1 subscribe, 2 unsubscribe.
#include "transport/IFixDefs.h"

namespace ztg {

inline constexpr const char *kSubscriptionRequestTypes[] = {
    transport::IFixDefs::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT,
    transport::IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE,
    transport::IFixDefs::SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE,
};

} // namespace ztg
