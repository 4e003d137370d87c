#pragma once
// A small row for the container and queue tests: a name, a table type and a reference
// count that the tests read.
#include "IZTGRow.h"
#include "common/Ref.h"

#include <atomic>
#include <string>

namespace ztg::testing {

class CountedRow : public IZTGRow
{
public:
    static Ref<CountedRow> make(std::string name, ZTGTableType type = Offers)
    {
        return Ref<CountedRow>::adopt(new CountedRow(std::move(name), type));
    }

    int addRef() override { return ++m_count; }
    int release() override
    {
        const int left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }
    const void *getCell(int) override { return m_name.c_str(); }
    bool isCellChanged(int) override { return false; }
    IZTGTableColumnCollection *getColumns() override { return nullptr; }
    ZTGTableType getTableType() override { return m_type; }

    const std::string &name() const { return m_name; }
    int references() const { return m_count.load(); }

private:
    CountedRow(std::string name, ZTGTableType type) : m_name(std::move(name)), m_type(type) {}

    std::atomic<int> m_count{1};
    std::string m_name;
    ZTGTableType m_type;
};

inline const std::string &nameOf(IZTGRow *row) { return static_cast<CountedRow *>(row)->name(); }

} // namespace ztg::testing
