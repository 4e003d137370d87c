#pragma once
// The catalogue of request rules that the order request factory checks value maps
// against: per rules key (an order-type code such as "OM", or a command name such as
// "EditOrder", compared byte for byte) the required, optional and child-required
// parameter ids in order, and which id may stand in for a missing one; and per
// parameter id the name that error texts give it.
//
// One process-wide object, created on first use. The load hook fills it
// (fillRequestRules, then fillParameterNames) before any session exists and the unload
// hook destroys it; in between it is only read, from any thread, without a lock.
// Returned lists and texts belong to the registry and live until destroy().
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ztg {

class RequestRulesRegistry
{
public:
    using IdList = std::vector<int>;

    /// The registry, created empty on the first call (concurrent first calls agree on
    /// one object).
    static RequestRulesRegistry *getInstance();
    /// Frees the registry and everything it holds; no reader may be running.
    static void destroy();

    /// Append id to the key's list in that map (a key's list exists once it has an id).
    void addRequired(const char *key, int id);
    void addChildRequired(const char *key, int id);
    void addOptional(const char *key, int id);
    /// Records that alternativeId may stand in for id under the key (replacing any).
    void addAlternative(const char *key, int id, int alternativeId);
    void setParameterName(int id, const char *name);

    /// The key's list, or null when the key has none in that map.
    const IdList *getRequired(const char *key) const;
    const IdList *getChildRequired(const char *key) const;
    const IdList *getOptional(const char *key) const;
    /// True with *alternativeId set when one is recorded; false leaves it untouched.
    bool getAlternative(const char *key, int id, int *alternativeId) const;
    /// The id's name, or "" when it has none.
    const char *getParameterName(int id) const;

private:
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    template <class V>
    using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

    static void append(KeyMap<IdList> &map, const char *key, int id);
    static const IdList *find(const KeyMap<IdList> &map, const char *key);

    KeyMap<IdList> m_required;
    KeyMap<IdList> m_childRequired;
    KeyMap<IdList> m_optional;
    KeyMap<std::unordered_map<int, int>> m_alternatives;
    std::unordered_map<int, std::string> m_parameterNames;

    static std::atomic<RequestRulesRegistry *> s_instance;
};

/// Writes the rules of every order type and command into the registry.
void fillRequestRules();
/// Writes the name of every request-parameter id into the registry.
void fillParameterNames();

} // namespace ztg
