#pragma once
// Casts for the hot paths, where a dynamic_cast (a walk of the class graph, several
// hundred instructions through interfaces with several bases) costs more than the work
// it guards. A final class is recognised by comparing type identities alone.
//  - exactCast<Final>(p): p as Final when its dynamic type is Final, else null; the same
//    answer as dynamic_cast, since nothing derives from Final;
//  - castExpecting<Target, Likely>(p): p as Target, tried first as the class Likely that
//    p usually is exactly (final or not), then by dynamic_cast;
//  - castPreferringExact<Target>(p): p as Target, tried first as exactly Target (a class
//    that others may derive from, but most objects are of), then by dynamic_cast.
// Null gives null. Pure: any thread.
#include <type_traits>
#include <typeinfo>

namespace ztg {

template <class Final, class Source>
Final *exactCast(Source *p)
{
    static_assert(std::is_final_v<Final> && std::is_base_of_v<Source, Final>);
    return p && typeid(*p) == typeid(Final) ? static_cast<Final *>(p) : nullptr;
}

template <class Target, class Likely, class Source>
Target *castExpecting(Source *p)
{
    static_assert(std::is_base_of_v<Target, Likely> && std::is_base_of_v<Source, Likely>);
    if (p && typeid(*p) == typeid(Likely))
        return static_cast<Likely *>(p);
    return dynamic_cast<Target *>(p);
}

template <class Target, class Source>
Target *castPreferringExact(Source *p)
{
    static_assert(std::is_base_of_v<Source, Target>);
    if (p && typeid(*p) == typeid(Target))
        return static_cast<Target *>(p);
    return dynamic_cast<Target *>(p);
}

} // namespace ztg
