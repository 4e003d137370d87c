#pragma once
// SystemProperties: the reader of a login's system properties (IZTGSystemPropertiesReader)
// that the trade desk keeps and the host reads. Born empty; loadResultSet gives it the
// list of the server's result set.
//
// Texts: a list replaced by loadResultSet is kept until the reader goes, so a text a
// host holds never dangles. Threads: any thread; m_mutex guards m_current and m_retired.
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/SystemPropertiesStore.h"
#include "records/properties/SystemPropertiesList.h"

#include <memory>
#include <vector>

namespace ztg {

class SystemProperties final : public TThreadSafeAddRefImpl<SystemPropertiesStore>
{
public:
    /// An empty reader, or one over list.
    explicit SystemProperties(std::unique_ptr<SystemPropertiesList> list = nullptr);

    const char *findProperty(const char *name) override;
    const char *getProperty(int index, const char **value) override;
    int size() override;

    void loadResultSet(const char *text) override;
    void setProperty(const char *name, const char *value) override;
    void addPropertyIfAbsent(const char *name, const char *value) override { current()->addIfAbsent(name, value); }
    void replaceProperties(const SystemPropertyPairs &pairs) override;

private:
    ~SystemProperties() override = default;
    SystemPropertiesList *current() const;

    mutable platform::Mutex m_mutex;
    std::unique_ptr<SystemPropertiesList> m_current;               // guarded by m_mutex
    std::vector<std::unique_ptr<SystemPropertiesList>> m_retired; // guarded by m_mutex
};

} // namespace ztg
