#pragma once
// The session's pip-cost calculator (IZTGSessionPrivate::getPipCostCalculator, while the
// login keeps its tables): the value, in the login's base currency, of a move of one
// PointSize on the instrument's trading unit, at the offers table's current prices.
// Ownership: reference counted; the getter's reference is the caller's to release.
// Threads: any thread; every call reads the tables afresh. A call it cannot answer
// (no account, no instrument, no offer, no price) returns not-a-number.
#include "IAddRef.h"
#include "IZTGAccountRow.h"

class ZTG_API IZTGPipCostCalculator : public IAddRef
{
public:
    IZTGPipCostCalculator(const IZTGPipCostCalculator &);
    IZTGPipCostCalculator(IZTGPipCostCalculator &&);
    IZTGPipCostCalculator &operator=(const IZTGPipCostCalculator &);
    IZTGPipCostCalculator &operator=(IZTGPipCostCalculator &&);
    ~IZTGPipCostCalculator() override;

    /// price1 and price2 are the instrument's bid and ask in either order; only their mean
    /// is used.
    virtual double getPipCost(IZTGAccountRow *account, const char *instrument, double price1, double price2) = 0;

protected:
    IZTGPipCostCalculator();
};
