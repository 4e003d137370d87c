/*
 * Answers questions about trading limits and margins by combining instrument data, account rows,
 * margin records and system properties. init copies a few properties into atomics; the other
 * figures are looked up anew on each call through findInstrument and findMarginRecord. Anything
 * that cannot be found is reported as a special value, -1 for numbers and 2 for the market status,
 * not as an error. The margin methods share marginBaseUnitSize for the size and findMarginRecord
 * for the rates. Apart from getMMR, they give a dealer no margin figures.
 */
#include "calculators/settings/TradingSettingsProvider.h"

#include "ZTGTypes.h"
#include "calculators/margin/LadderLevelParser.h"
#include "calculators/margin/ProgressiveMarginLevels.h"
#include "common/IntegerText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ztg {
namespace {

constexpr int kNotAvailable = -1;
constexpr double kMarginNotAvailable = -1.0;
constexpr int kMarketStatusUnknown = 2;
/// The smallest e with 1 + e different from 1: margins closer than it count as equal.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Pairs a "SHOW_MR" text with its mode number. The match is exact and case-sensitive, and a text
// not listed gives mode 0.
struct ShowMarginName
{
    const char *text;
    int mode;
};
constexpr ShowMarginName kShowMarginModes[] = {{"EMR", 1}, {"MMR", 2}, {"LMR", 3}, {"ALL", 4}};

/// The whole text as a 32-bit decimal number (an empty text is 0), or none.
std::optional<int> wholeInt32(const char *text)
{
    // strtol does not reset errno, so it is cleared first. Where long has 64 bits the limit tests
    // catch what ERANGE does not. "12" gives 12, while "12x" gives none because the end is not
    // reached.
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

/// A distance truncated toward zero; one outside the 32-bit range is not available.
int truncatedDistance(double value)
{
    // 5.9 becomes 5 and -5.9 becomes -5. The test is written as a negation so that a NaN also
    // fails it; casting a NaN or an out-of-range double to int is undefined.
    const double truncated = std::trunc(value);
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return kNotAvailable;
    return static_cast<int>(truncated);
}

// The tolerance is absolute, so two margins of 1 or more count as equal only when they are
// identical.
bool differ(double a, double b) { return !(std::fabs(a - b) < kEpsilon); } // a NaN differs

/// The base unit size the margins are figured on: the instrument's, or for type 1 the
/// larger of it and the account's.
double marginBaseUnitSize(const InstrumentInfo &info, IZTGAccountRow &account)
{
    // Unlike getBaseUnitSize, this neither turns a 0 into 1 nor falls back to "BASE_UNIT_SIZE". A
    // type 1 instrument of size 1 with an account of size 1000 gives 1000.
    if (info.InstrumentType != 1)
        return info.BaseUnitSize;
    return std::max(info.BaseUnitSize, account.getBaseUnitSize());
}

// Null pointers are skipped, so a caller may ask for just some of the margins.
void setAll(double *margin1, double *margin2, double *margin3, double value)
{
    for (double *margin : {margin1, margin2, margin3})
        if (margin)
            *margin = value;
}

} // namespace

// No property is read here; init must run before the trailing steps, the margin display mode and
// the three-level switch reflect the properties.
TradingSettingsProvider::TradingSettingsProvider(Ref<IZTGSystemPropertiesReader> properties,
                                                 Ref<ICommonTableManager> manager, unsigned userKind)
    : m_properties(std::move(properties)), m_manager(std::move(manager)), m_mode(userKind)
{
}

// The two groups treat missing values differently. A trailing step that is absent or not a whole
// number keeps its current value, while the display mode and the three-level switch are always
// written, as 0 and false when absent. Without a property reader nothing changes.
void TradingSettingsProvider::init()
{
    if (!m_properties)
        return;
    if (const char *min = m_properties->findProperty("TRAILING_FLUCTUATE_PTS_MIN"))
        if (const std::optional<int> value = wholeInt32(min))
            m_minTrailingStep.store(*value);
    if (const char *max = m_properties->findProperty("TRAILING_FLUCTUATE_PTS_MAX"))
        if (const std::optional<int> value = wholeInt32(max))
            m_maxTrailingStep.store(*value);
    int showMode = 0;
    if (const char *show = m_properties->findProperty("SHOW_MR"))
        for (const ShowMarginName &name : kShowMarginModes)
            if (std::strcmp(show, name.text) == 0)
                showMode = name.mode;
    m_showMarginMode.store(showMode);
    const char *threeLevel = m_properties->findProperty("THREE_LEVEL_MARGIN");
    m_threeLevelMargin.store(threeLevel && std::strcmp(threeLevel, "Y") == 0);
}

bool TradingSettingsProvider::isDealer() const { return m_mode == UserDealer; }

// Null stands for a missing manager, a missing table and an unknown instrument alike. The shared
// pointer keeps the record alive after the table reference is released.
std::shared_ptr<const InstrumentInfo> TradingSettingsProvider::findInstrument(const char *instrument)
{
    if (!m_manager)
        return nullptr;
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(m_manager->getInstrumentsTable());
    return instruments ? instruments->findByInstrument(instrument) : nullptr;
}

// m_manager is used without a test: callers must hold an InstrumentInfo from findInstrument, which
// returns one only when there is a manager. The record is found by the account's leverage profile
// and the instrument's offer id.
std::optional<AccountPropertiesRecord> TradingSettingsProvider::findMarginRecord(IZTGAccountRow &account,
                                                                                const InstrumentInfo &info)
{
    const Ref<AccountsPropertiesRecords> records =
        Ref<AccountsPropertiesRecords>::adopt(m_manager->getAccountsPropertiesTable());
    if (!records)
        return std::nullopt;
    return records->findRecord(account.getLeverageProfileID(), info.OfferID);
}

double TradingSettingsProvider::chosenMargin(const AccountPropertiesRecord &record) const
{
    const double margin = m_threeLevelMargin.load() ? record.Margin2 : record.Margin1;
    return record.Ladder.empty() ? margin : margin * record.Multiplier;
}

// The two flags select one of four distances, so a new caller must not swap them: stop chooses
// between stop and limit, entry between entry orders and trades.
int TradingSettingsProvider::getCondDist(const char *instrument, bool stop, bool entry)
{
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(instrument);
    if (!info)
        return kNotAvailable;
    if (entry)
        return truncatedDistance(stop ? info->CondDistStopEntry : info->CondDistLimitEntry);
    return truncatedDistance(stop ? info->CondDistStop : info->CondDistLimit);
}

// The minimum is rounded to the nearest multiple of the unit, halves upward, and is not less than
// one unit. With unit 1000, a minimum of 1500 gives trunc(1.5 + 0.5) = 2, so 2000; 1400 gives
// 1000; 300 rounds to 0 and is raised to 1000.
int TradingSettingsProvider::getMinQuantity(const char *instrument, IZTGAccountRow *account)
{
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(instrument);
    if (!info)
        return kNotAvailable;
    const long long unit = getBaseUnitSize(instrument, account);
    // The unit is -1 for a type 1 instrument without an account. Nothing is rounded then: a set
    // minimum is returned as it stands, and an unset one gives -1.
    long long quantity = info->MinQuantity != 0 ? info->MinQuantity : unit;
    if (unit != 0 && quantity % unit != 0)
        quantity = static_cast<long long>(std::trunc(static_cast<double>(quantity) / unit + 0.5)) * unit;
    // Rounding up near the top of the int range can pass it, so the work is done in long long and
    // clamped at the end.
    return static_cast<int>(std::clamp<long long>(std::max(quantity, unit), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// For type 1 an account is required and its amount limit, when not 0, replaces the instrument's
// maximum, even if it is larger. Other types ignore the account.
int TradingSettingsProvider::getMaxQuantity(const char *instrument, IZTGAccountRow *account)
{
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(instrument);
    if (!info)
        return kNotAvailable;
    if (info->InstrumentType == 1) {
        if (!account)
            return kNotAvailable;
        if (const int limit = account->getAmountLimit(); limit != 0)
            return limit;
    }
    return info->MaxQuantity;
}

// Without a property reader the answer is -1 even for instruments that need no property.
int TradingSettingsProvider::getBaseUnitSize(const char *instrument, IZTGAccountRow *account)
{
    if (!m_properties)
        return kNotAvailable;
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(instrument);
    if (!info)
        return kNotAvailable;
    const int unit = info->BaseUnitSize != 0 ? info->BaseUnitSize : 1;
    if (info->InstrumentType != 1)
        return unit;
    if (!account)
        return kNotAvailable;
    // For type 1 the account's size comes first, and the property counts only when that size is 0.
    // With instrument size 1, an account size of 1000 gives 1000; an account size of 0 with
    // "BASE_UNIT_SIZE" 10000 gives 10000. The instrument's own size is the floor in both cases.
    if (const int accountUnit = account->getBaseUnitSize(); accountUnit != 0)
        return std::max(unit, accountUnit);
    // An out-of-range "BASE_UNIT_SIZE" is ignored.
    const char *loginUnitText = m_properties->findProperty("BASE_UNIT_SIZE");
    const std::optional<int32_t> loginUnit = loginUnitText ? leadingInt32(loginUnitText) : std::nullopt;
    return loginUnit ? std::max(*loginUnit, unit) : unit;
}

int TradingSettingsProvider::getMarketStatus(const char *instrument)
{
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(instrument);
    if (!info)
        return kMarketStatusUnknown;
    // The empty test comes first, so the first character is read only when there is one.
    return info->TradingStatus.empty() || info->TradingStatus[0] == 'C' ? 1 : 0;
}

// The margin for one base unit: size 1000 and margin 0.02 give 20, or 30 when a ladder brings in a
// multiplier of 1.5. There is no dealer test here, unlike in getMargins.
double TradingSettingsProvider::getMMR(const char *instrument, IZTGAccountRow *account)
{
    const std::shared_ptr<const InstrumentInfo> info = account ? findInstrument(instrument) : nullptr;
    if (!info)
        return kMarginNotAvailable;
    const std::optional<AccountPropertiesRecord> record = findMarginRecord(*account, *info);
    if (!record)
        return kMarginNotAvailable;
    return marginBaseUnitSize(*info, *account) * chosenMargin(*record);
}

// False has two meanings: the outputs are -1 when no record was found, and one common valid figure
// when the three margins are equal. Callers must therefore look at the values as well as the
// result. True means that the margins differ.
bool TradingSettingsProvider::getMargins(const char *instrument, IZTGAccountRow *account, double *margin1,
                                         double *margin2, double *margin3)
{
    setAll(margin1, margin2, margin3, 0.0);
    // A dealer or a null account yields a null info, which leads to the -1 answer below. The
    // account is dereferenced only when info is set, so it cannot be null there.
    const std::shared_ptr<const InstrumentInfo> info = !isDealer() && account ? findInstrument(instrument) : nullptr;
    const std::optional<AccountPropertiesRecord> record =
        info ? findMarginRecord(*account, *info) : std::nullopt;
    if (!record) {
        setAll(margin1, margin2, margin3, kMarginNotAvailable);
        return false;
    }
    const double unit = marginBaseUnitSize(*info, *account);
    const double ladder = record->Ladder.empty() ? 1.0 : record->Multiplier;
    if (!differ(record->Margin2, record->Margin3) && !differ(record->Margin3, record->Margin1)) {
        setAll(margin1, margin2, margin3, unit * record->Margin1 * ladder);
        return false;
    }
    // The outputs are not in the order of the record's fields: they take Margin2, Margin3 and
    // Margin1. With unit 1000, no ladder and Margin1 0.05, Margin2 0.02, Margin3 0.01, they become
    // 20, 10 and 50.
    const double figures[] = {unit * record->Margin2 * ladder, unit * record->Margin3 * ladder,
                              unit * record->Margin1 * ladder};
    double *outputs[] = {margin1, margin2, margin3};
    for (int i = 0; i < 3; ++i)
        if (outputs[i])
            *outputs[i] = figures[i];
    return true;
}

// Looks at the records of the account's leverage profile whatever their offer, and one with
// unequal margins is enough. The comparison is the one getMargins uses. The "THREE_LEVEL_MARGIN"
// switch plays no part.
bool TradingSettingsProvider::isThreeLevelMarginUsed(IZTGAccountRow *account)
{
    if (isDealer() || !m_manager || !account)
        return false;
    const Ref<AccountsPropertiesRecords> records =
        Ref<AccountsPropertiesRecords>::adopt(m_manager->getAccountsPropertiesTable());
    if (!records)
        return false;
    for (const AccountPropertiesRecord &record : records->getRecords(account->getLeverageProfileID()))
        if (differ(record.Margin2, record.Margin3) || differ(record.Margin3, record.Margin1))
            return true;
    return false;
}

bool TradingSettingsProvider::hasProgressiveMargin(const char *instrument, IZTGAccountRow *account)
{
    const std::shared_ptr<const InstrumentInfo> info = !isDealer() && account ? findInstrument(instrument) : nullptr;
    const std::optional<AccountPropertiesRecord> record =
        info ? findMarginRecord(*account, *info) : std::nullopt;
    return record && !record->Ladder.empty();
}

// Returns an object in every case, without levels when there is no record or no ladder. The caller
// receives the reference given up by detach and must release it.
IZTGProgressiveMarginLevels *TradingSettingsProvider::getProgressiveMarginLevels(const char *instrument,
                                                                                 IZTGAccountRow *account)
{
    Ref<ProgressiveMarginLevels> levels = makeRef<ProgressiveMarginLevels>();
    const std::shared_ptr<const InstrumentInfo> info = !isDealer() && account ? findInstrument(instrument) : nullptr;
    const std::optional<AccountPropertiesRecord> record =
        info ? findMarginRecord(*account, *info) : std::nullopt;
    if (record) {
        const double margin = m_threeLevelMargin.load() ? record->Margin2 : record->Margin1;
        const std::shared_ptr<const LadderLevelCollection> ladder = LadderLevelParser().parse(record->Ladder.c_str());
        // The factor for each level is size times margin, such as 1000 * 0.02 = 20. The record's
        // own Multiplier is left out here, unlike in chosenMargin.
        const double multiplier = marginBaseUnitSize(*info, *account) * margin;
        for (int index = 0; ladder && index < ladder->size(); ++index)
            levels->appendLevel(ladder->get(index), multiplier, info->InstrumentType == 1);
    }
    return levels.detach();
}

} // namespace ztg
