#pragma once
// The wire names of the QEL protocol: the parameter names that QEL commands carry, by
// wire id, and the wire id of each request-parameter key of the host's value maps.
#include <map>
#include <span>
#include <string>

namespace ztg {

struct QelWireParameter
{
    int wireId;
    const char *name;
};

struct QelParameterKey
{
    int key;
    int wireId;
};

/// Wire ids 0 to 118 in order. A name may stand under several ids ("Status" under 28,
/// 42, 72 and 79).
std::span<const QelWireParameter> qelWireParameters();
/// The key-to-wire-id pairs in wire-id order. Keys -100 to -106 are the mail fields; wire
/// ids without a key are used by their id.
std::span<const QelParameterKey> qelParameterKeys();

/// Empties both maps, then fills parameterNames (wire id to name) and parameterKeys
/// (key to wire id) from the two tables.
void fillQelParameterNames(std::map<int, std::string> &parameterNames, std::map<int, int> &parameterKeys);

} // namespace ztg
