#pragma once
// The progressive margin levels of one instrument for one account
// (IZTGTradingSettingsProvider::getProgressiveMarginLevels): amount ranges, each with the
// margin of one amount in it. The last level's upper end is -1 (open).
//
// Ownership: reference counted; the provider hands it out with one reference the caller
// releases. Threads: any thread; it never changes once handed out. An index outside 0 to
// size() - 1 answers 0 (getLevelTo -1, getLevelMargin 0.0).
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
