#pragma once
// The base of the parsers of QEL command answers. Row 0 is the status row: column 0 the
// result code (0: success), column 1, read only after a code other than 0, the error
// text, which ends the run (no later row is read). An empty code ends the run with the
// code still -1. Subclasses hand row 0 to onField here and read their own rows.
// Lives for one tokenizer run, on that run's thread.
#include "records/resultsets/ITokenizerCallback.h"

#include <cstdint>
#include <string>

namespace ztg {

class ACommandResponseProcessor : public ITokenizerCallback
{
public:
    bool onBegin() override;
    void onEnd() override {}
    bool onRowBegin(int) override { return true; }
    bool onRowEnd(int) override { return true; }
    bool onField(int row, int column, const char *text) override;

    /// -1 until a status row gave one.
    int32_t getResultCode() const { return m_resultCode; }
    const std::string &getErrorText() const { return m_errorText; }

private:
    std::string m_errorText;
    int32_t m_resultCode = -1;
};

} // namespace ztg
