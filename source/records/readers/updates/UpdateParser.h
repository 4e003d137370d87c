#pragma once
// One table's parser inside an update message: it sees each row of its table with the
// code and kind columns already taken off (position 0 is the record's first field) and
// says at the row's end whether the row became a row of the reader.
// Lives for one message, on the thread that reads it.
namespace ztg {

class UpdateParser
{
public:
    virtual ~UpdateParser() = default;

    /// True when an empty field leaves the record as it was, so it need not be passed on.
    bool ignoresEmptyFields() const { return m_ignoresEmptyFields; }

    /// Starts a new record; one still pending from a dropped row is discarded.
    virtual void onRowBegin(int row) = 0;
    /// False stops the message.
    virtual bool onField(int row, int position, const char *text) = 0;
    /// True when the row was appended to the reader.
    virtual bool onRowEnd(int row) = 0;

protected:
    explicit UpdateParser(bool ignoresEmptyFields = false) : m_ignoresEmptyFields(ignoresEmptyFields) {}

private:
    const bool m_ignoresEmptyFields;
};

} // namespace ztg
