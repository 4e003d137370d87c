/*
 * Turns a tokenized answer into records read by column number. PositionalParser opens a record at
 * each row and stores the row's texts in it; TPositionalReader keeps the records and converts a
 * text only when a getter asks for it. The concrete readers differ in their width and in the type
 * each getter gives its column, and the account reader also rewrites two columns. Records are only
 * appended, so a reader is meant for one run. No lock guards them: filling must be over before a
 * second thread reads.
 */
#pragma once
// The six readers of the property commands' answers (interest, market, offer, account,
// user and trading properties): one record per row, a getter per column, by position.
// Each is filled once by its PositionalParser on the factory caller's thread, then
// read-only: any thread may read it. A record position outside the answer gives null
// or 0.
#include "IZTGGetPropertiesReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/readers/properties/PositionalRecords.h"
#include "records/resultsets/ITokenizerCallback.h"

namespace ztg {

// Width is the number of columns kept per record, so a reader's getters must use indices 0 to
// Width - 1. A higher index still compiles but reads as null or 0 on each record, so a getter for
// a further column needs Width raised with it.
template <class Interface, std::size_t Width>
class TPositionalReader : public TThreadSafeAddRefImpl<Interface>
{
public:
    static constexpr std::size_t kWidth = Width;

    // Counts each row the parser began, even one that brought no fields; valid indices run from 0
    // to size() - 1.
    int size() override { return static_cast<int>(m_records.size()); }
    // Mutable access for the parser that fills the reader. Setting a field after reading has begun
    // could invalidate a text pointer already handed out.
    PositionalRecords &records() { return m_records; }

protected:
    // Protected, so a reader cannot be deleted through this base; its lifetime belongs to the
    // reference count.
    ~TPositionalReader() override = default;

    // The pointer leads into the record's own string, so it is valid only while the reader lives.
    // Null means that there is no such record; an empty text means that the row lacked the column
    // or sent it empty.
    const char *text(int index, std::size_t field) const { return m_records.text(index, field); }
    // Converts anew at each call, nothing is cached. A result of 0.0 does not tell a missing
    // record, an empty column and a real zero apart, so check the index against size() first.
    double number(int index, std::size_t field) const { return m_records.number(index, field); }
    int32_t integer(int index, std::size_t field) const { return m_records.integer(index, field); }

private:
    // The width is fixed here, so each record has Width fields from the start, however many
    // columns its row brings.
    PositionalRecords m_records{Width};
};

// A row of four columns, for example, fills fields 0 to 3; getField4 and getField5 then convert
// the empty texts left by addRecord and give 0.
class GetInterestResponseReader final : public TPositionalReader<IZTGGetInterestResponseReader, 6>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    const char *getField1(int index) override { return text(index, 1); }
    double getField2(int index) override { return number(index, 2); }
    double getField3(int index) override { return number(index, 3); }
    int getField4(int index) override { return integer(index, 4); }
    int getField5(int index) override { return integer(index, 5); }
};

// All three columns stay text, so nothing is converted, and a null from a getter means that the
// index has no record.
class GetMarketResponseReader final : public TPositionalReader<IZTGGetMarketResponseReader, 3>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    const char *getField1(int index) override { return text(index, 1); }
    const char *getField2(int index) override { return text(index, 2); }
};

// Mixes text, number and integer columns, so a column that moves in the answer needs both its
// index and its conversion changed. With a row of eight columns, getField7 gives the last text,
// getField8 gives "" and getField9 to getField11 give 0.
class GetOfferPropertiesResponseReader final : public TPositionalReader<IZTGGetOfferPropertiesResponseReader, 12>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    int getField1(int index) override { return integer(index, 1); }
    double getField2(int index) override { return number(index, 2); }
    int getField3(int index) override { return integer(index, 3); }
    int getField4(int index) override { return integer(index, 4); }
    double getField5(int index) override { return number(index, 5); }
    double getField6(int index) override { return number(index, 6); }
    const char *getField7(int index) override { return text(index, 7); }
    const char *getField8(int index) override { return text(index, 8); }
    double getField9(int index) override { return number(index, 9); }
    double getField10(int index) override { return number(index, 10); }
    double getField11(int index) override { return number(index, 11); }
};

// Columns 10 and 11 are rewritten by yesNoAsLetter at the moment they are read; the records keep
// the text as received. Width 21 covers the highest index, 20.
class GetAccountPropertiesResponseReader final : public TPositionalReader<IZTGGetAccountPropertiesResponseReader, 21>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    int getField1(int index) override { return integer(index, 1); }
    const char *getField2(int index) override { return text(index, 2); }
    double getField3(int index) override { return number(index, 3); }
    double getField4(int index) override { return number(index, 4); }
    const char *getField5(int index) override { return text(index, 5); }
    const char *getField6(int index) override { return text(index, 6); }
    const char *getField7(int index) override { return text(index, 7); }
    int getField8(int index) override { return integer(index, 8); }
    double getField9(int index) override { return number(index, 9); }
    // A stored "YES" comes out as "Y". The comparison is exact, so "yes" is passed on unchanged,
    // as are an empty text and the null of an index without a record.
    const char *getField10(int index) override { return yesNoAsLetter(text(index, 10)); }
    const char *getField11(int index) override { return yesNoAsLetter(text(index, 11)); }
    const char *getField12(int index) override { return text(index, 12); }
    const char *getField13(int index) override { return text(index, 13); }
    double getField14(int index) override { return number(index, 14); }
    const char *getField15(int index) override { return text(index, 15); }
    const char *getField16(int index) override { return text(index, 16); }
    double getField17(int index) override { return number(index, 17); }
    double getField18(int index) override { return number(index, 18); }
    const char *getField19(int index) override { return text(index, 19); }
    const char *getField20(int index) override { return text(index, 20); }

private:
    /// "YES" reads as "Y" and "NO" as "N"; any other text as it is.
    static const char *yesNoAsLetter(const char *text);
};

// Of the 41 columns only column 11 is converted. The others are handed out as received, so a
// caller that wants a number from one of them has to parse the text itself.
class GetUserPropertiesResponseReader final : public TPositionalReader<IZTGGetUserPropertiesResponseReader, 41>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    const char *getField1(int index) override { return text(index, 1); }
    const char *getField2(int index) override { return text(index, 2); }
    const char *getField3(int index) override { return text(index, 3); }
    const char *getField4(int index) override { return text(index, 4); }
    const char *getField5(int index) override { return text(index, 5); }
    const char *getField6(int index) override { return text(index, 6); }
    const char *getField7(int index) override { return text(index, 7); }
    const char *getField8(int index) override { return text(index, 8); }
    const char *getField9(int index) override { return text(index, 9); }
    const char *getField10(int index) override { return text(index, 10); }
    // A text here that is not a number cannot be seen by the caller, who just gets 0.0.
    double getField11(int index) override { return number(index, 11); }
    const char *getField12(int index) override { return text(index, 12); }
    const char *getField13(int index) override { return text(index, 13); }
    const char *getField14(int index) override { return text(index, 14); }
    const char *getField15(int index) override { return text(index, 15); }
    const char *getField16(int index) override { return text(index, 16); }
    const char *getField17(int index) override { return text(index, 17); }
    const char *getField18(int index) override { return text(index, 18); }
    const char *getField19(int index) override { return text(index, 19); }
    const char *getField20(int index) override { return text(index, 20); }
    const char *getField21(int index) override { return text(index, 21); }
    const char *getField22(int index) override { return text(index, 22); }
    const char *getField23(int index) override { return text(index, 23); }
    const char *getField24(int index) override { return text(index, 24); }
    const char *getField25(int index) override { return text(index, 25); }
    const char *getField26(int index) override { return text(index, 26); }
    const char *getField27(int index) override { return text(index, 27); }
    const char *getField28(int index) override { return text(index, 28); }
    const char *getField29(int index) override { return text(index, 29); }
    const char *getField30(int index) override { return text(index, 30); }
    const char *getField31(int index) override { return text(index, 31); }
    const char *getField32(int index) override { return text(index, 32); }
    const char *getField33(int index) override { return text(index, 33); }
    const char *getField34(int index) override { return text(index, 34); }
    const char *getField35(int index) override { return text(index, 35); }
    const char *getField36(int index) override { return text(index, 36); }
    const char *getField37(int index) override { return text(index, 37); }
    const char *getField38(int index) override { return text(index, 38); }
    const char *getField39(int index) override { return text(index, 39); }
    const char *getField40(int index) override { return text(index, 40); }
};

// Columns 1, 3, 4, 9 and 11 are integers, the rest text. An integer getter gives 0 for an index
// without a record as well as for a column sent as "0"; a text getter on the same index tells the
// two apart, as it gives null only for the missing record.
class GetTradingPropertiesResponseReader final : public TPositionalReader<IZTGGetTradingPropertiesResponseReader, 12>
{
public:
    const char *getField0(int index) override { return text(index, 0); }
    int getField1(int index) override { return integer(index, 1); }
    const char *getField2(int index) override { return text(index, 2); }
    int getField3(int index) override { return integer(index, 3); }
    int getField4(int index) override { return integer(index, 4); }
    const char *getField5(int index) override { return text(index, 5); }
    const char *getField6(int index) override { return text(index, 6); }
    const char *getField7(int index) override { return text(index, 7); }
    const char *getField8(int index) override { return text(index, 8); }
    int getField9(int index) override { return integer(index, 9); }
    const char *getField10(int index) override { return text(index, 10); }
    int getField11(int index) override { return integer(index, 11); }
};

/// Fills a positional reader: every row, row 0 included, one record of its columns.
/// Holds one reference on the reader for the run.
template <class Reader>
class PositionalParser final : public ITokenizerCallback
{
public:
    explicit PositionalParser(Reader *reader) : m_reader(Ref<Reader>::share(reader)) {}

    // Nothing is reset here: a second run into the same reader would append its records after
    // those of the first.
    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int) override
    {
        // The record must exist before its fields come, because setField writes to the last one.
        // Adding it here also makes a row without fields count, which keeps record indices in step
        // with the rows.
        m_reader->records().addRecord();
        return true;
    }
    bool onField(int, int column, const char *text) override
    {
        // The column is signed and the record's index unsigned, so negative values are stopped
        // before the cast. Column 6 of a reader of width 6 passes this test and is then dropped by
        // setField.
        if (column >= 0)
            m_reader->records().setField(static_cast<std::size_t>(column), text);
        return true;
    }
    // Nothing is pending at a row's end, as each field went straight into the reader.
    bool onRowEnd(int) override { return true; }

private:
    // Constant, so all rows of a run land in the same reader; the reference is given back when the
    // parser is destroyed.
    const Ref<Reader> m_reader;
};

using GetInterestParser = PositionalParser<GetInterestResponseReader>;
using GetMarketParser = PositionalParser<GetMarketResponseReader>;
using GetOfferPropertiesParser = PositionalParser<GetOfferPropertiesResponseReader>;
using GetAccountPropertiesParser = PositionalParser<GetAccountPropertiesResponseReader>;
using GetUserPropertiesParser = PositionalParser<GetUserPropertiesResponseReader>;
using GetTradingPropertiesParser = PositionalParser<GetTradingPropertiesResponseReader>;

} // namespace ztg
