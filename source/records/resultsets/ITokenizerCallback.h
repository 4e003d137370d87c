#pragma once
// What a result-set tokenizer reports: the run's begin and end, each row's begin and end
// and each field. Rows count from 0 over the whole text (empty lines included), columns
// from 0 within a row. A false from any bool operation stops the run at once: nothing
// further is called, onEnd included. A field text is valid only during its onField call.
// Called on the thread that runs the tokenizer.
namespace ztg {

class ITokenizerCallback
{
public:
    virtual ~ITokenizerCallback() = default;

    virtual bool onBegin() = 0;
    /// Called once after the last row, only when no call returned false.
    virtual void onEnd() = 0;
    /// rowText: the text from the row's first character on.
    virtual bool onRowBeginWithText(int row, const char *rowText) { return onRowBegin(row); }
    virtual bool onRowBegin(int row) = 0;
    /// position: the row's line feed, or the text's end.
    virtual bool onRowEndWithText(int row, const char *position) { return onRowEnd(row); }
    virtual bool onRowEnd(int row) = 0;
    virtual bool onField(int row, int column, const char *text) = 0;
};

} // namespace ztg
