#pragma once
// One commission rule as the host reads it, and the rules of one (profile, offer) pair.
// A description never changes after it is made; a collection grows only while the
// provider builds it.
//
// Ownership: reference counted; get takes a reference for the caller.
// Threads: any thread; the collection's m_mutex guards m_descriptions.
#include "IZTGCommissionsProvider.h"
#include "calculators/commissions/RawCommissionRecords.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"

#include <vector>

namespace ztg {

enum CommissionStage : int
{
    CommissionStageUnknown = -1,
    CommissionStageOpen = 0,
    CommissionStageClose = 1,
    CommissionStageOpenAndClose = 2
};

enum CommissionUnitType : int
{
    CommissionUnitUnknown = -1,
    CommissionUnitPerAmount = 0,         // 'L'
    CommissionUnitSharesWithMinimum = 1, // 'C' on shares
    CommissionUnitFixed = 2,             // 'T'
    CommissionUnitFixedAnyStage = 3,     // 'T' on instrument type 9
    CommissionUnitWithMinimum = 4,       // 'C'
    CommissionUnitPerValue = 5           // 'B'
};

struct CommissionRule
{
    int stage = CommissionStageUnknown;
    int unitType = CommissionUnitUnknown;
    double value = 0;
    double minimum = 0;
    int integerParameter = 0;
    double discountPercent = 0;
};

/// The stage of a stage letter ('O', 'C', 'D'; anything else unknown).
int commissionStageOf(const std::string &letter);
/// The unit type of a unit letter and the rule's instrument type.
int commissionUnitTypeOf(const std::string &letter, int instrumentType);

class ZTGCommissionDescription final : public TThreadSafeAddRefImpl<IZTGCommissionDescription>
{
public:
    explicit ZTGCommissionDescription(const CommissionRule &rule) : m_rule(rule) {}

    int getStage() override { return m_rule.stage; }
    int getUnitType() override { return m_rule.unitType; }
    double getValue() override { return m_rule.value; }
    double getMinimum() override { return m_rule.minimum; }
    int getIntegerParameter() override { return m_rule.integerParameter; }
    double getDiscountPercent() override { return m_rule.discountPercent; }

private:
    const CommissionRule m_rule;
};

Ref<ZTGCommissionDescription> makeCommissionDescription(const RawCommission &raw);

class ZTGCommissionDescriptionsCollection final : public TThreadSafeAddRefImpl<IZTGCommissionDescriptionsCollection>
{
public:
    void add(Ref<IZTGCommissionDescription> description);
    int size() override;
    IZTGCommissionDescription *get(int index) override;

private:
    platform::Mutex m_mutex;
    std::vector<Ref<IZTGCommissionDescription>> m_descriptions; // guarded by m_mutex
};

} // namespace ztg
