/*
 * Keeps the rules in hash maps and publishes the single registry through an atomic pointer. The
 * three id lists share append for writing and find for reading; alternatives and parameter names
 * have their own lookups. The atomic covers only the pointer, so filling the maps while another
 * thread reads them would be a data race.
 */
#include "protocols/factories/RequestRulesRegistry.h"

#include <memory>

namespace ztg {

std::atomic<RequestRulesRegistry *> RequestRulesRegistry::s_instance{nullptr};

RequestRulesRegistry *RequestRulesRegistry::getInstance()
{
    // Pairs with the release half of the exchange below: a thread that sees the pointer also sees
    // the constructed object.
    RequestRulesRegistry *current = s_instance.load(std::memory_order_acquire);
    if (current)
        return current;
    auto created = std::make_unique<RequestRulesRegistry>();
    // On failure this writes the winner's pointer into current, which is why current can be
    // returned below.
    if (s_instance.compare_exchange_strong(current, created.get(), std::memory_order_acq_rel))
        return created.release();
    return current; // another thread's registry won; ours is freed
}

void RequestRulesRegistry::destroy()
{
    // Null is swapped in first, so a second destroy frees nothing and a later getInstance builds a
    // new, empty registry.
    std::unique_ptr<RequestRulesRegistry> registry(s_instance.exchange(nullptr, std::memory_order_acq_rel));
}

void RequestRulesRegistry::append(KeyMap<IdList> &map, const char *key, int id)
{
    // A repeated id is stored again: adding 5, 7, 5 gives the list 5, 7, 5.
    if (key)
        map[key].push_back(id);
}

const RequestRulesRegistry::IdList *RequestRulesRegistry::find(const KeyMap<IdList> &map, const char *key)
{
    if (!key)
        return nullptr;
    // The transparent hash and comparison let the view be looked up without building a
    // std::string. Unlike operator[], find inserts nothing, so reads leave the map unchanged.
    const auto found = map.find(std::string_view(key));
    return found == map.end() ? nullptr : &found->second;
}

void RequestRulesRegistry::addRequired(const char *key, int id) { append(m_required, key, id); }
void RequestRulesRegistry::addChildRequired(const char *key, int id) { append(m_childRequired, key, id); }
void RequestRulesRegistry::addOptional(const char *key, int id) { append(m_optional, key, id); }

void RequestRulesRegistry::addAlternative(const char *key, int id, int alternativeId)
{
    if (key)
        m_alternatives[key][id] = alternativeId;
}

void RequestRulesRegistry::setParameterName(int id, const char *name)
{
    if (name)
        m_parameterNames[id] = name;
}

const RequestRulesRegistry::IdList *RequestRulesRegistry::getRequired(const char *key) const
{
    return find(m_required, key);
}

const RequestRulesRegistry::IdList *RequestRulesRegistry::getChildRequired(const char *key) const
{
    return find(m_childRequired, key);
}

const RequestRulesRegistry::IdList *RequestRulesRegistry::getOptional(const char *key) const
{
    return find(m_optional, key);
}

bool RequestRulesRegistry::getAlternative(const char *key, int id, int *alternativeId) const
{
    if (!key || !alternativeId)
        return false;
    const auto byKey = m_alternatives.find(std::string_view(key));
    if (byKey == m_alternatives.end())
        return false;
    const auto byId = byKey->second.find(id);
    if (byId == byKey->second.end())
        return false;
    *alternativeId = byId->second;
    return true;
}

const char *RequestRulesRegistry::getParameterName(int id) const
{
    const auto found = m_parameterNames.find(id);
    // The pointer leads into the stored string, so renaming the same id can invalidate it.
    return found == m_parameterNames.end() ? "" : found->second.c_str();
}

} // namespace ztg
