// Feeds arbitrary server text to the commission and discount-calendar answers: both raw
// parsers, the descriptions made of every rule, and a calculation with each calculator
// under the parsed calendars.
#include "calculators/commissions/CommissionCalculator.h"
#include "calculators/commissions/RawCommissionParsers.h"
#include "calculators/commissions/ZTGCommissionDescription.h"
#include "records/rows/OfferRow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Calendars and rules come from the same input bytes, so one input can shape both. The rules are
// built once and then serve every instrument type and stage tried below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ztg;
    // The copy adds the terminating zero the raw input lacks; both parsers take a C string, so
    // they see nothing after an embedded zero byte.
    const std::string text(reinterpret_cast<const char *>(data), size);
    DiscountCommissionCalculator discounts;
    discounts.setCalendars(parseRawDiscountCalendars(text.c_str()));
    const Ref<ZTGCommissionDescriptionsCollection> rules = makeRef<ZTGCommissionDescriptionsCollection>();
    for (const RawCommission &raw : parseRawCommissions(text.c_str()))
        rules->add(makeCommissionDescription(raw));
    // Holds a pointer to discounts, which must therefore outlive the calculations.
    const CommissionTerms terms{2, &discounts, 46100.0};
    for (int type = 0; type <= 10; ++type) {
        auto record = std::make_unique<OfferData>();
        record->InstrumentType = type;
        record->Bid = 1.1;
        record->Ask = 1.2;
        record->PipCostMode = type % 3;
        record->ConversionFactor = 1.5;
        const Ref<OfferRow> offer = makeRef<OfferRow>(std::move(record), false);
        // A type may have no calculator, hence the null test. Stages run from -1 to 2, and the
        // flag is true for 0 and 2 only.
        if (const CBaseCommissionCalculator *calculator = selectCommissionCalculator(offer.get()))
            for (int stage = -1; stage <= 2; ++stage)
                calculator->calculate(rules.get(), stage, stage % 2 == 0, 1000, offer.get(), 0, terms);
    }
    return 0;
}
