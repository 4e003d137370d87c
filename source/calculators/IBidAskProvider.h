#pragma once
// The current bid and ask of an instrument, by name.
namespace ztg {

class IBidAskProvider
{
public:
    virtual ~IBidAskProvider() = default;
    /// True with the instrument's offer prices; false, outputs untouched, when the
    /// instrument or its offer is missing.
    virtual bool getBidAsk(const char *symbol, double *bid, double *ask) = 0;
};

} // namespace ztg
