/*
 * Holds one "C" locale in an atomic handle that number parsing reads on each call; creating it
 * twice keeps the first.
 */
#include "platform/CLocale.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace ztg::platform {
namespace {

std::atomic<locale_t> g_cLocale{locale_t{}};

} // namespace

void createCLocale()
{
    if (!g_cLocale.load())
        g_cLocale.store(newlocale(LC_ALL_MASK, "C", locale_t{}));
}

void freeCLocale()
{
    // The handle is emptied before the locale is freed, so a repeated call finds null and frees
    // nothing.
    if (locale_t old = g_cLocale.exchange(locale_t{}))
        freelocale(old);
}

bool cLocaleCreated() { return g_cLocale.load() != locale_t{}; }

double textToDouble(const char *text, char **end)
{
    if (locale_t locale = g_cLocale.load(std::memory_order_acquire))
        return strtod_l(text, end, locale);
    return std::strtod(text, end);
}

} // namespace ztg::platform
