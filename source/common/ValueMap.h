#pragma once
// ValueMap: the library's only IZTGValueMap. The request builders read it through this
// class: getValue gives the value under a parameter id, Value::toString its wire text.
// Every child is a ValueMap too (appendChild refuses others), held by one reference per
// entry. No lock (see IZTGValueMap.h); only the reference count is atomic.
#include "IZTGValueMap.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ztg {

class ValueMap final : public TThreadSafeAddRefImpl<IZTGValueMap>
{
public:
    enum ValueType : uint32_t
    {
        Boolean = 0,
        String = 1,
        Integer = 2,
        Double = 3
    };

    /// One parameter value: its type and the field of that type.
    class Value
    {
    public:
        static Value ofString(const char *text);
        static Value ofDouble(double value);
        static Value ofInt(int value);
        static Value ofBoolean(bool value);

        /// Copies the type and only the field of that type.
        Value(const Value &other);
        Value &operator=(const Value &other);
        Value(Value &&) noexcept = default;
        Value &operator=(Value &&) noexcept = default;

        ValueType type() const { return m_type; }
        double doubleValue() const { return m_double; }
        int intValue() const { return m_int; }
        bool boolValue() const { return m_bool; }
        const std::string &stringValue() const { return m_string; }

        /// The value as wire text: Boolean "true" or "false", String the text, Integer as
        /// "%d", Double as "%f" (six decimals), always with the "C" locale's '.' whatever
        /// locale the host set, and in full whatever the magnitude. Numbers are written into
        /// the value's own text, so the result lives until the next toString or change.
        const char *toString();

    private:
        explicit Value(ValueType type) : m_type(type) {}

        ValueType m_type;
        double m_double = 0;
        std::string m_string;
        int m_int = 0;
        bool m_bool = false;
    };

    ValueMap() = default;

    /// The library's map behind an interface pointer, or null for a map that the library
    /// did not make (or null).
    static ValueMap *fromInterface(IZTGValueMap *map);

    void setString(int parameterId, const char *text) override;
    void setDouble(int parameterId, double value) override;
    void setInt(int parameterId, int value) override;
    void setBoolean(int parameterId, bool value) override;
    IZTGValueMap *clone() override;
    void clear() override;
    int getChildrenCount() override;
    IZTGValueMap *getChild(int index) override;
    void appendChild(IZTGValueMap *child) override;

    /// The value under the id, or null. Valid until that id is set or removed again, or
    /// the map is destroyed.
    Value *getValue(int parameterId);

    /// The child at index without a reference (valid while this map holds it), or null.
    ValueMap *getChildMap(int index) const;

private:
    ~ValueMap() override = default;
    void put(int parameterId, Value value);

    std::vector<Ref<ValueMap>> m_children; // in append order
    std::unordered_map<int, Value> m_values;
};

} // namespace ztg
