#pragma once
// The instrument parsers over the InstrumentsTable:
//  - InstrumentsParser reads the login's "INSTRMT" result set (row 0 a header) and puts
//    each row's record into the table;
//  - UpdateInstrumentsParserSpecial reads a tables-update message (each row: table code,
//    kind letter, then the "INSTRMT" fields) and puts each instrument row's record into
//    the table; rows of other tables are ignored. A field equal to the non-changed marker
//    is marked absent, not stored; the dividends count as absent unless they arrive. An
//    Update is applied only to a known OfferID whose price stream it names, or that it
//    leaves unchanged.
// Each lives for one tokenizer run, on that run's thread; the table guards itself.
#include "IZTGResponse.h"
#include "common/Ref.h"
#include "protocols/desk/InstrumentsTable.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <memory>
#include <string>

namespace ztg {

class InstrumentsParser : public ITokenizerCallback
{
public:
    explicit InstrumentsParser(Ref<InstrumentsTable> instruments);

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int position, const char *text) override;
    bool onRowEnd(int row) override;

    /// Stores the converted field at that "INSTRMT" position; true.
    virtual bool parseColumn(int row, int position, const char *text);
    /// Sets the absent bit of the field at that position (none: nothing).
    void markAbsent(int position);

protected:
    /// A new record with the dividends marked absent, as updates need.
    static std::unique_ptr<InstrumentInfo> updateRecord();

    Ref<InstrumentsTable> m_instruments;
    std::unique_ptr<InstrumentInfo> m_record;
};

class UpdateInstrumentsParserSpecial final : public InstrumentsParser
{
public:
    UpdateInstrumentsParserSpecial(Ref<InstrumentsTable> instruments, std::string nonChangedValue);

    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    enum Kind { Unknown = -1, Insert = 0, Update = 1, Delete = 2 };

    void parseUpdateField(int position, const char *text);
    /// Whether an Update of the record may be applied to the table.
    bool updateApplies() const;

    bool m_rowIsInstrument = false;
    const std::string m_nonChangedValue;
    int m_kind = Unknown;
};

/// Runs InstrumentsParser over the result text of a QEL login response; a null table or
/// a response of another kind does nothing.
void parseInstrumentsResponse(IZTGResponse *response, Ref<InstrumentsTable> instruments);

/// Runs UpdateInstrumentsParserSpecial over an update message text from its first
/// "INSTRMT" on; nothing without one, or with a null table.
void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue, Ref<InstrumentsTable> instruments);

} // namespace ztg
