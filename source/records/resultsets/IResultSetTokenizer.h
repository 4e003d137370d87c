#pragma once
// A splitter of one QEL result set: rows end at a line feed, fields at ";", no quoting.
// Owned by whoever created it; one run at a time, on the caller's thread.
namespace ztg {

class ITokenizerCallback;

class IResultSetTokenizer
{
public:
    /// Reports the text's rows and fields to callback; a null callback reports nothing.
    virtual void tokenize(ITokenizerCallback *callback) = 0;
    virtual ~IResultSetTokenizer() = default;
};

} // namespace ztg
