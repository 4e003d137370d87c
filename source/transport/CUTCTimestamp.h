#pragma once
// A UTC timestamp read from its text, in the form YYYYMMDD-HH:MM:SS with optional
// milliseconds (.sss). A text that does not have this form (including null or "") reads
// as no time: toVariantTime gives 0.0 and isValid false.
#include "ZTGTypes.h"

namespace ztg::transport {

class CUTCTimestamp
{
public:
    explicit CUTCTimestamp(const char *text);

    bool isValid() const { return m_valid; }
    /// The timestamp as an OLE automation date (UTC), or 0.0 when not valid.
    DATE toVariantTime() const { return m_date; }

private:
    bool m_valid = false;
    DATE m_date = 0.0;
};

} // namespace ztg::transport
