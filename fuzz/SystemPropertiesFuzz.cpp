// libFuzzer target of the system-properties result set: any text parses into pairs whose
// texts lie within the input's length, and the reader's lookups, replacements and
// out-of-range reads stay safe on them.
#include "common/Ref.h"
#include "records/properties/SystemProperties.h"
#include "records/properties/SystemPropertiesParser.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string text(bytes.substr(0, bytes.find('\0')));

    const auto list = ztg::parseSystemPropertiesResultSet(";\n", text.c_str());
    std::size_t total = 0;
    for (int i = 0; i < list->size(); ++i) {
        const char *value = nullptr;
        const char *name = list->getAt(i, &value);
        if (!name || !value)
            std::abort();
        total += std::strlen(name) + std::strlen(value);
    }
    if (total > text.size())
        std::abort();
    for (int i = 0; i < list->size(); ++i) {
        const char *name = list->getAt(i, nullptr);
        list->set(name, "changed");
        if (std::strcmp(list->find(name), "changed") != 0)
            std::abort();
    }
    const char *value = nullptr;
    if (list->getAt(list->size(), &value) || value)
        std::abort();

    const auto reader = ztg::makeRef<ztg::SystemProperties>();
    reader->loadResultSet(text.c_str());
    if (reader->size() > 0 && !reader->findProperty(reader->getProperty(0, &value)))
        std::abort();
    return 0;
}
