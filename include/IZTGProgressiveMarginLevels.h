#pragma once
// The progressive margin levels of an instrument for an account
// (IZTGTradingSettingsProvider::getProgressiveMarginLevels): level i charges getLevelMargin(i)
// on the amounts from getLevelFrom(i) to getLevelTo(i) (-1: no upper end).
//
// Ownership: reference counted; the provider's caller owns the one reference it is handed.
// Threads: any thread; the levels do not change once handed out. An index outside 0 to
// size() - 1 gives 0.
#include "IAddRef.h"

class ZTG_API IZTGProgressiveMarginLevels : public IAddRef
{
public:
    IZTGProgressiveMarginLevels(const IZTGProgressiveMarginLevels &);
    IZTGProgressiveMarginLevels(IZTGProgressiveMarginLevels &&);
    IZTGProgressiveMarginLevels &operator=(const IZTGProgressiveMarginLevels &);
    IZTGProgressiveMarginLevels &operator=(IZTGProgressiveMarginLevels &&);
    ~IZTGProgressiveMarginLevels() override;

    virtual int getLevelFrom(int index) = 0;
    virtual int getLevelTo(int index) = 0;
    virtual double getLevelMargin(int index) = 0;
    virtual int size() = 0;

protected:
    IZTGProgressiveMarginLevels();
};
