/*
 * Turns the text of a result set into a vector of records. Two constant layouts map column numbers
 * to record fields; parseRecords runs the tokenizer over the text with a RawRecordsParser as its
 * callback, which starts a record when a row begins, fills it field by field and appends it when
 * the row ends. The two public functions differ only in the layout and record type they pass.
 */
#include "calculators/commissions/RawCommissionParsers.h"

#include "records/parsers/ColumnLayout.h"
#include "records/parsers/FieldConversions.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <array>
#include <optional>

namespace ztg {
namespace {

using C = RawCommission;
// Column 8 has no entry, so the integer parameter comes from column 9 and the discount percent
// from column 10.
constexpr std::array<ColumnField<C>, 10> kCommissionFields{{
    {0, asText<&C::profileId>},
    {1, asText<&C::text>},
    {2, asText<&C::offerId>},
    {3, asText<&C::stage>},
    {4, asText<&C::unit>},
    {5, asNumber<&C::value>},
    {6, asNumber<&C::minimum>},
    {7, asInteger<&C::instrumentType>},
    {9, asInteger<&C::integerParameter>},
    {10, asNumber<&C::discountPercent>},
}};
constexpr ColumnLayout<C, layoutWidth(kCommissionFields)> kCommissionLayout{kCommissionFields};

using D = RawDiscountCommissionCalendar;
constexpr std::array<ColumnField<D>, 4> kCalendarFields{{
    {0, asText<&D::firstText>},
    {1, asText<&D::secondText>},
    {2, asDate<&D::validFrom>},
    {3, asDate<&D::validTo>},
}};
constexpr ColumnLayout<D, layoutWidth(kCalendarFields)> kCalendarLayout{kCalendarFields};

/// Every row after the status row becomes one record of the layout.
template <class Record, class Layout>
class RawRecordsParser final : public ITokenizerCallback
{
public:
    RawRecordsParser(const Layout &layout, std::vector<Record> &records) : m_layout(layout), m_records(records) {}

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override
    {
        // A fresh record for each row, so a field the row lacks keeps its default and not the
        // previous row's value.
        if (row > 0)
            m_record.emplace();
        return true;
    }
    bool onField(int row, int column, const char *text) override
    {
        if (row > 0 && m_record)
            m_layout.store(*m_record, column, text ? text : "");
        return true;
    }
    bool onRowEnd(int row) override
    {
        if (row > 0 && m_record) {
            m_records.push_back(std::move(*m_record));
            // Moving out of the optional leaves it engaged; the reset makes a field outside a row
            // find no record and be dropped.
            m_record.reset();
        }
        return true;
    }

private:
    // Both references are borrowed: the layout and the vector must outlive the parser.
    const Layout &m_layout;
    std::vector<Record> &m_records;
    std::optional<Record> m_record;
};

template <class Record, class Layout>
std::vector<Record> parseRecords(const Layout &layout, const char *resultSet)
{
    std::vector<Record> records;
    if (!resultSet)
        return records;
    RawRecordsParser<Record, Layout> parser(layout, records);
    CResultSetTokenizer(resultSet).tokenize(&parser);
    return records;
}

} // namespace

std::vector<RawCommission> parseRawCommissions(const char *resultSet)
{
    return parseRecords<RawCommission>(kCommissionLayout, resultSet);
}

std::vector<RawDiscountCommissionCalendar> parseRawDiscountCalendars(const char *resultSet)
{
    return parseRecords<RawDiscountCommissionCalendar>(kCalendarLayout, resultSet);
}

} // namespace ztg
