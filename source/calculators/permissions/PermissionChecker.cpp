/*
 * Turns an operation kind and an instrument name into a status. checkPermission resolves the name
 * to an OfferID, checkKind picks the codes that the kind needs, and checkCode answers each code,
 * from the instrument's set for a trader where it can and otherwise from getPropertyPermission.
 * Set-up runs through setDealerFlag, which reads the trailing mode, then the accounts, and last
 * adds the default properties. It has to come before the first check, because an answer kept in
 * m_codeCache or m_flagCache is not worked out again.
 */
#include "calculators/permissions/PermissionChecker.h"

#include "IZTGTableResponseReaders.h"
#include "ZTGTypes.h"
#include "calculators/permissions/DefaultPermissions.h"
#include "common/IntegerText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

namespace ztg {
namespace {

/// Allowed while the server sends no property for them.
constexpr int kAllowedWhenAbsent[] = {171, 172};
/// Refused to every user kind but the dealer's, whatever their property says.
constexpr int kDealerOnly[] = {91, 105};

template <std::size_t N>
bool listed(const int (&codes)[N], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

/// The permission properties' prefix of a user kind, or null for a kind that has none.
const char *propertyPrefix(unsigned userKind)
{
    switch (userKind) {
    case UserTrader: return "TP_";
    case UserCustomer: return "CP_";
    case UserDealer: return "DP_";
    default: return nullptr;
    }
}

/// The prefix the defaults are written under: every kind without one of its own gets the
/// customer's.
const char *defaultsPrefix(unsigned userKind)
{
    return userKind == UserTrader || userKind == UserDealer ? propertyPrefix(userKind) : "CP_";
}

// Falls back to the customer's column just as defaultsPrefix falls back to "CP_", so the names and
// the values written under them stay in step.
char defaultValue(const DefaultPermission &permission, unsigned userKind)
{
    switch (userKind) {
    case UserTrader: return permission.trader;
    case UserDealer: return permission.dealer;
    default: return permission.customer;
    }
}

// A blank value counts as absent, which lets setTrailingMode go on to its next property name.
bool isPresent(const char *value) { return value && *value; }
bool isYes(const char *value) { return value && std::strcmp(value, "Y") == 0; }

ZTGPermissionStatus toStatus(bool allowed) { return allowed ? PermissionEnabled : PermissionDisabled; }

/// The trailing modes each trailing operation allows.
constexpr int kDynamicForStop[] = {1, 3, 4};
// Modes 4 and 5 come from the TRAILING_STOP_ properties, so they appear in the stop lists and in
// neither limit list.
constexpr int kDynamicForLimit[] = {1, 3};
constexpr int kFluctuateForStop[] = {2, 3, 5};
constexpr int kFluctuateForLimit[] = {2, 3};

} // namespace

// The initialiser tests m_manager and not the parameter, which has been moved from by then. This
// relies on m_manager being declared before m_instrumentPermissions in the class.
PermissionChecker::PermissionChecker(Ref<IZTGSystemPropertiesReader> properties, unsigned userKind,
                                     Ref<ICommonTableManager> manager)
    : m_properties(std::move(properties)), m_manager(std::move(manager)),
      m_instrumentPermissions(m_manager ? makeRef<InstrumentPermissions>(
                                              Ref<InstrumentsTable>::adopt(m_manager->getInstrumentsTable()))
                                        : nullptr),
      m_mode(userKind)
{
}

// The header sends the stop-entry and limit-entry questions to the limit variants, so mode 4
// allows dynamic trailing for a stop but not for a stop entry.
bool PermissionChecker::canUseDynamicTrailingForStop() { return listed(kDynamicForStop, getTrailingMode()); }
bool PermissionChecker::canUseDynamicTrailingForLimit() { return listed(kDynamicForLimit, getTrailingMode()); }
bool PermissionChecker::canUseFluctuateTrailingForStop() { return listed(kFluctuateForStop, getTrailingMode()); }
bool PermissionChecker::canUseFluctuateTrailingForLimit() { return listed(kFluctuateForLimit, getTrailingMode()); }

void PermissionChecker::setDealerFlag(IZTGAccountsTableResponseReader *accounts)
{
    setTrailingMode();
    if (accounts) {
        bool dealer = m_mode == UserDealer;
        // One account of type "D" settles the flag and ends the loop; for a dealer's login the
        // rows are not read at all.
        for (int index = 0; !dealer && index < accounts->size(); ++index) {
            const Ref<IZTGAccountRow> row = Ref<IZTGAccountRow>::adopt(accounts->getRow(index));
            dealer = row && std::strcmp(row->getMaintenanceType(), "D") == 0;
        }
        m_dealerFlag.store(dealer);
    }
    setDefaultPermissions();
}

void PermissionChecker::setTrailingMode()
{
    int mode = 0;
    // Records that a fluctuate or dynamic property is present, even with the value "N". An
    // explicit "N" therefore keeps the mode at 0 and shuts out the TRAILING_STOP_ fallback below.
    bool found = false;
    if (m_properties) {
        const char *fluctuate = m_properties->findProperty("TRAILING_FLUCTUATE");
        if (isPresent(fluctuate)) {
            found = true;
            if (isYes(fluctuate))
                mode = 2;
        }
        // The misspelt name is the one servers send; the right one only stands in for it.
        const char *dynamic = m_properties->findProperty("TRAILING_DYMANIC");
        if (!isPresent(dynamic))
            dynamic = m_properties->findProperty("TRAILING_DYNAMIC");
        if (isPresent(dynamic)) {
            found = true;
            // mode is already 2 when fluctuate trailing is on, so "Y" here makes it 3; otherwise
            // it goes from 0 to 1.
            if (isYes(dynamic))
                mode = mode != 0 ? 3 : 1;
        }
        // Tried only when none of the names above has a value. With TRAILING_STOP_USED "Y", a
        // TRAILING_STOP_DYNAMIC of "Y" gives 4 and anything else, an absent one included, gives 5.
        if (mode == 0 && !found && isYes(m_properties->findProperty("TRAILING_STOP_USED")))
            mode = isYes(m_properties->findProperty("TRAILING_STOP_DYNAMIC")) ? 4 : 5;
    }
    // This replaces a mode given through setTrailingMode(int), so such an override has to come
    // after set-up.
    m_trailingMode.store(mode);
}

void PermissionChecker::setDefaultPermissions()
{
    // Only the library's own store can take additions; for another reader, or none, the cast gives
    // null and nothing is written.
    auto *store = dynamic_cast<SystemPropertiesStore *>(m_properties.get());
    if (!store)
        return;
    const char *prefix = defaultsPrefix(m_mode);
    for (const DefaultPermission &permission : kDefaultPermissions) {
        // The longest name is a three-character prefix, eleven characters of a negative int and
        // the terminator, 15 bytes in all.
        char name[32];
        std::snprintf(name, sizeof name, "%s%i", prefix, permission.code);
        const char value[] = {defaultValue(permission, m_mode), '\0'};
        store->addPropertyIfAbsent(name, value);
    }
}

bool PermissionChecker::isTrader() const { return m_mode == UserTrader; }

ZTGPermissionStatus PermissionChecker::checkPermission(int kind, const char *instrument)
{
    // This test comes before the instrument is looked at, so a dealer gets Hidden even for an
    // unknown instrument.
    if (m_mode != UserTrader && m_mode != UserCustomer)
        return PermissionHidden;
    // Without an instrument the question is about the login as a whole; -1 carries that down to
    // checkKind, where kind 3 tests for it.
    if (!instrument || !*instrument)
        return checkKind(kind, -1);
    if (!m_manager)
        return PermissionUnknownInstrument;
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(m_manager->getInstrumentsTable());
    const std::shared_ptr<const InstrumentInfo> record = instruments ? instruments->findByInstrument(instrument) : nullptr;
    if (!record || record->OfferID.empty())
        return PermissionUnknownInstrument;
    const std::optional<int32_t> offerId = leadingInt32(record->OfferID.c_str());
    if (!offerId)
        return PermissionUnknownInstrument;
    return checkKind(kind, *offerId);
}

// Some kinds rest on others: 1, 7 and 11 first ask kind 3, and 9 asks kind 1, which asks 3. A
// change that hides kind 3 therefore hides all four. The kinds answered by a single code can be
// Enabled only for a trader; a customer gets Disabled there without the code being read.
ZTGPermissionStatus PermissionChecker::checkKind(int kind, int offerId)
{
    const bool trader = isTrader();
    switch (kind) {
    case 0: return checkPair(offerId, 88, 171, false);
    case 1: return checkKind(3, offerId) == PermissionHidden ? PermissionHidden : checkPair(offerId, 88, 171, true);
    case 2: return checkPair(offerId, 86, 171, false);
    // Netting hides this kind only when no instrument was named; with one, the two codes decide.
    case 3: return offerId == -1 && isNettingOnly() ? PermissionHidden : checkPair(offerId, 94, 171, true);
    case 6: return trader ? codeStatus(offerId, 86) : PermissionDisabled;
    case 7:
    case 11:
        if (checkKind(3, offerId) == PermissionHidden)
            return PermissionHidden;
        return trader ? codeStatus(offerId, 94) : PermissionDisabled;
    case 8:
    case 10: return trader ? codeStatus(offerId, 87) : PermissionDisabled;
    case 9:
        if (checkKind(1, offerId) == PermissionHidden)
            return PermissionHidden;
        return trader ? codeStatus(offerId, 87) : PermissionDisabled;
    case 14:
    // Codes 98, 107 and 89 are asked with -1, so the named instrument's own set has no say. The
    // name must still resolve, or checkPermission returns before reaching this.
    case 16: return trader ? codeStatus(-1, 98) : PermissionDisabled;
    case 15: return trader ? codeStatus(-1, 107) : PermissionDisabled;
    case 18:
    case 19:
    case 20:
    case 21: return checkContingency(offerId);
    case 22: return trader ? codeStatus(-1, 89) : PermissionDisabled;
    case 23: return checkNetQuantity();
    case 26:
    case 27:
    // These kinds exist only for a login limited to netting, and then follow the same rule as kind
    // 23.
    case 28: return isNettingOnly() ? checkNetQuantity() : PermissionHidden;
    default: return PermissionHidden; // 4, 5, 24, 25 and any kind without a rule
    }
}

// Both codes must be allowed; strict chooses how a refusal shows. Kinds 0 and 1 both use 88 and
// 171, but with 88 refused kind 0 gives Disabled and kind 1 gives Hidden.
ZTGPermissionStatus PermissionChecker::checkPair(int offerId, int codeA, int codeB, bool strict)
{
    if (checkCode(offerId, codeA) && checkCode(offerId, codeB))
        return PermissionEnabled;
    return strict ? PermissionHidden : PermissionDisabled;
}

ZTGPermissionStatus PermissionChecker::checkContingency(int offerId)
{
    // The flag is tested before the user kind, so it hides these operations from customers as well
    // as traders.
    if (getFlagProperty("OCO_DISABLED"))
        return PermissionHidden;
    return isTrader() ? codeStatus(offerId, 86) : PermissionDisabled;
}

ZTGPermissionStatus PermissionChecker::checkNetQuantity()
{
    // The dealer flag can be set for a trader's or customer's login too, by one account of type
    // "D", and it outranks the property.
    if (getDealerFlag())
        return PermissionDisabled;
    return toStatus(!getFlagProperty("NET_QTY_ORDR_DISABLED"));
}

ZTGPermissionStatus PermissionChecker::codeStatus(int offerId, int code) { return toStatus(checkCode(offerId, code)); }

// A Denied from the set is as final as an Allowed: with "88,N" in the set and TP_88 at "Y", the
// answer is false. Only Unknown, or no set at all, leads on to the property.
bool PermissionChecker::checkCode(int offerId, int code)
{
    if (isTrader() && m_instrumentPermissions) {
        if (const std::shared_ptr<const IPermissionSet> set = m_instrumentPermissions->getPermissionSet(offerId)) {
            const IPermissionSet::Answer answer = set->getPermission(code);
            if (answer != IPermissionSet::Unknown)
                return answer == IPermissionSet::Allowed;
        }
    }
    return getPropertyPermission(code);
}

// Looks at properties alone, never at an instrument's set. With both properties absent both codes
// are allowed and the result is false; it becomes true once 172 is present with a value other than
// "Y" while 171 stays allowed.
bool PermissionChecker::isNettingOnly()
{
    return m_mode != UserDealer && getPropertyPermission(171) && !getPropertyPermission(172);
}

bool PermissionChecker::getPropertyPermission(int code)
{
    platform::MutexGuard guard(m_cacheMutex);
    if (const auto cached = m_codeCache.find(code); cached != m_codeCache.end())
        return cached->second;
    const char *prefix = propertyPrefix(m_mode);
    if (!prefix)
        return false;
    // Comes before the property is read, so a "Y" sent for one of these codes is never looked at.
    if (listed(kDealerOnly, code) && m_mode != UserDealer)
        return m_codeCache[code] = false;
    if (!m_properties)
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, code);
    const char *value = m_properties->findProperty(name);
    if (!value)
        return listed(kAllowedWhenAbsent, code) ? (m_codeCache[code] = true) : false;
    // Only a null counts as absent here: a blank value is kept as a refusal, even for 171 and 172.
    return m_codeCache[code] = std::strcmp(value, "Y") == 0;
}

bool PermissionChecker::getFlagProperty(const char *name)
{
    platform::MutexGuard guard(m_cacheMutex);
    if (const auto cached = m_flagCache.find(name); cached != m_flagCache.end())
        return cached->second;
    if (!m_properties)
        return false;
    const char *value = m_properties->findProperty(name);
    // Only the first character counts, unlike the exact "Y" that a permission code needs, so "Yes"
    // sets a flag.
    return m_flagCache[name] = value && value[0] == 'Y';
}

} // namespace ztg
