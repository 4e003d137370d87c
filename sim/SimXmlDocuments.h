#pragma once
// What the simulated server sends to a login whose "TransportProvider" session property
// names an XML protocol ("RTMP" or "RTMP2", letter case ignored): its login results and
// command answers as XML documents made from its data.
//  - "RTMP": properties as <SysConfigMsg><Prop name= value=/>...; the values keep a bare
//    "&", as such servers write them. Instruments and offers (139 and 9) are one
//    subscription list: a <Pair> per instrument with its offer's prices.
//  - "RTMP2": properties as <SystemRules name= value=/> elements; <Instruments>,
//    <Offers> and <Accounts> elements.
// Pure functions of the data: any thread (under the caller's lock of the data).
#include "SimData.h"

#include <optional>
#include <string>

namespace ztg::sim {

enum class SimProtocol
{
    Qel,
    Rtmp,
    Rtmp2
};

/// The protocol the data's "TransportProvider" session property names.
SimProtocol protocolOf(const SimData &data);

/// The document of command code (3, 139, 9, 5) for an XML protocol, or none.
/// properties: the system properties the login gets.
std::optional<std::string> xmlLoginResult(const SimData &data, SimProtocol protocol, const TextPairs &properties,
                                          const SimAccount *account, const std::string &code);

/// The answer document of an XML command ("GetSystemRules", "SubscrList",
/// "GetPriceHistory"), or none for another command.
std::optional<std::string> xmlCommandAnswer(const SimData &data, SimProtocol protocol, const TextPairs &properties,
                                            const SimAccount *account, const std::string &command);

} // namespace ztg::sim
