/*
 * Translates raw commission rules into description objects: the stage and unit letters become
 * codes, the amounts are copied as they are. makeCommissionDescription does this for one rule, and
 * the collection keeps descriptions under a mutex and returns them by index.
 */
#include "calculators/commissions/ZTGCommissionDescription.h"

#include <array>

namespace ztg {
namespace {

struct StageLetter
{
    char letter;
    int stage;
};
constexpr std::array<StageLetter, 3> kStageLetters{{
    {'O', CommissionStageOpen},
    {'C', CommissionStageClose},
    {'D', CommissionStageOpenAndClose},
}};

constexpr int kSharesInstrumentType = 8;
constexpr int kFixedAnyStageInstrumentType = 9;

} // namespace

int commissionStageOf(const std::string &letter)
{
    // Only the first letter counts, and its case matters: "Open" gives CommissionStageOpen, while
    // "open" and empty text fall through to CommissionStageUnknown.
    for (const StageLetter &entry : kStageLetters)
        if (!letter.empty() && letter[0] == entry.letter)
            return entry.stage;
    return CommissionStageUnknown;
}

int commissionUnitTypeOf(const std::string &letter, int instrumentType)
{
    // Empty text becomes a zero character, which no case matches, so it ends as unknown. The
    // instrument type matters for 'C' and 'T' alone: 'C' with type 8 gives
    // CommissionUnitSharesWithMinimum, with another type CommissionUnitWithMinimum.
    switch (letter.empty() ? '\0' : letter[0]) {
    case 'L':
        return CommissionUnitPerAmount;
    case 'C':
        return instrumentType == kSharesInstrumentType ? CommissionUnitSharesWithMinimum : CommissionUnitWithMinimum;
    case 'T':
        return instrumentType == kFixedAnyStageInstrumentType ? CommissionUnitFixedAnyStage : CommissionUnitFixed;
    case 'B':
        return CommissionUnitPerValue;
    default:
        return CommissionUnitUnknown;
    }
}

Ref<ZTGCommissionDescription> makeCommissionDescription(const RawCommission &raw)
{
    CommissionRule rule;
    rule.stage = commissionStageOf(raw.stage);
    rule.unitType = commissionUnitTypeOf(raw.unit, raw.instrumentType);
    rule.value = raw.value;
    rule.minimum = raw.minimum;
    rule.integerParameter = raw.integerParameter;
    rule.discountPercent = raw.discountPercent;
    return makeRef<ZTGCommissionDescription>(rule);
}

void ZTGCommissionDescriptionsCollection::add(Ref<IZTGCommissionDescription> description)
{
    platform::MutexGuard guard(m_mutex);
    m_descriptions.push_back(std::move(description));
}

int ZTGCommissionDescriptionsCollection::size()
{
    platform::MutexGuard guard(m_mutex);
    return static_cast<int>(m_descriptions.size());
}

IZTGCommissionDescription *ZTGCommissionDescriptionsCollection::get(int index)
{
    platform::MutexGuard guard(m_mutex);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_descriptions.size())
        return nullptr;
    return m_descriptions[static_cast<std::size_t>(index)].share();
}

} // namespace ztg
