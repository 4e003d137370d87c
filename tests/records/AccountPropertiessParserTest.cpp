// The accounts-properties parse (command 143): a header row, then one record per row,
// over well-formed and malformed result sets; and the reader factory's entry that puts an
// answer into its table manager's accounts properties.
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/responses/Response.h"
#include "records/parsers/AccountPropertiessParser.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "records/resultsets/CResultSetTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

// Keeps the records in the order in which the parser delivers them, so tests can compare by index.
class RecordingTarget final : public AccountPropertiesTarget
{
public:
    void putRecord(AccountPropertiesRecord record) override { records.push_back(std::move(record)); }
    std::vector<AccountPropertiesRecord> records;
};

// Runs the tokenizer over the text with a new parser as its callback. The target is declared first
// because the parser delivers into it during `tokenize`, and it must outlive the parser.
std::vector<AccountPropertiesRecord> parse(const char *text)
{
    RecordingTarget target;
    const std::unique_ptr<ITokenizerCallback> parser = AccountPropertiessParserFactory().create(target);
    CResultSetTokenizer tokenizer(text);
    tokenizer.tokenize(parser.get());
    return target.records;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct ParseCase
{
    const char *name;
    const char *text;
    std::vector<AccountPropertiesRecord> expected;
};

class AccountPropertiessParserCases : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(AccountPropertiessParserCases, RowsAfterTheHeaderBecomeRecords)
{
    const std::vector<AccountPropertiesRecord> records = parse(GetParam().text);
    const std::vector<AccountPropertiesRecord> &expected = GetParam().expected;
    // Has to be an ASSERT: the loop indexes `expected` by the position in `records`.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].LeverageProfileID, expected[i].LeverageProfileID) << i;
        EXPECT_EQ(records[i].OfferID, expected[i].OfferID) << i;
        EXPECT_DOUBLE_EQ(records[i].Margin1, expected[i].Margin1) << i;
        EXPECT_DOUBLE_EQ(records[i].Margin2, expected[i].Margin2) << i;
        EXPECT_DOUBLE_EQ(records[i].Margin3, expected[i].Margin3) << i;
        EXPECT_EQ(records[i].Ladder, expected[i].Ladder) << i;
        EXPECT_EQ(records[i].Multiplier, 0.0) << "set by the table, not the parse";
    }
}

// The first line is dropped as the header, whatever it holds. The columns are profile, offer,
// three margins and ladder; the last value in the braces is the multiplier, which is not compared.
// In "LP;7;abc;;2x;L" the margins become 0 for the text, 0 for the empty field and 2 for the
// leading digit of "2x". A blank line after the header still counts as a row, so it gives a record
// with empty texts and zeros.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AccountPropertiessParserCases,
    ::testing::Values(
        ParseCase{"HeaderOnly", "0;\n", {}},
        ParseCase{"Empty", "", {}},
        ParseCase{"TwoRows", "0;\nLP;1;0.5;2;3;L1\nLP;2;1;1;1;\n",
                  {{"LP", "1", 0.5, 2, 3, "L1", 0}, {"LP", "2", 1, 1, 1, "", 0}}},
        ParseCase{"ShortRowLeavesTheRestZero", "0;\nLP;7\n", {{"LP", "7", 0, 0, 0, "", 0}}},
        ParseCase{"UnreadableNumbersAreZero", "0;\nLP;7;abc;;2x;L\n", {{"LP", "7", 0, 0, 2, "L", 0}}},
        ParseCase{"ExtraColumnsAreIgnored", "0;\nLP;7;1;2;3;L;x;y;z\n", {{"LP", "7", 1, 2, 3, "L", 0}}},
        ParseCase{"AnEmptyLineIsARecordOfEmptyFields", "0;\n\nLP;1;1;1;1;\n",
                  {{"", "", 0, 0, 0, "", 0}, {"LP", "1", 1, 1, 1, "", 0}}}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return info.param.name; });

class PropertiesManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    // Hands out the address of its own member, so the target is valid only as long as the manager
    // lives.
    AccountPropertiesTarget *getAccountsPropertiesTarget() override { return &target; }
    RecordingTarget target;
};

// Two conditions have to hold before anything is stored: a table manager is set and the answer is
// of the margin type. The same margin answer is refused at first and accepted once the manager is
// there.
TEST(AccountPropertiesResponse, TheFactoryPutsAMarginAnswerIntoItsManagersTableOnly)
{
    const auto factory = makeRef<QelResponseReaderFactory>("S1");
    const auto margins = makeRef<Response>("R1", MarginRequirementsResponse, "0;\nLP;1;1;2;3;\n");
    EXPECT_FALSE(factory->processAccountsPropertiesResponse(margins.get())) << "no table manager";

    const auto manager = makeRef<PropertiesManager>();
    factory->setTablesManager(manager.get());
    // The text is a good row, so the refusal can only come from the response type.
    const auto command = makeRef<Response>("R2", CommandResponse, "0;\nLP;2;1;2;3;\n");
    EXPECT_FALSE(factory->processAccountsPropertiesResponse(command.get()));
    EXPECT_FALSE(factory->processAccountsPropertiesResponse(nullptr));
    EXPECT_TRUE(manager->target.records.empty());

    EXPECT_TRUE(factory->processAccountsPropertiesResponse(margins.get()));
    ASSERT_EQ(manager->target.records.size(), 1u);
    EXPECT_EQ(manager->target.records[0].OfferID, "1");
    // The free function also answers false when it is given no target.
    EXPECT_FALSE(parseAccountsPropertiesResponse(margins.get(), nullptr));
    factory->setTablesManager(nullptr);
}

} // namespace
} // namespace ztg
