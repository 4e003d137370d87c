#pragma once
// The login's permission checker (IZTGLoginRules::getPermissionChecker): what the server
// allows the logged-in user to do, optionally for one instrument (a null or empty name
// asks without an instrument).
//
// Ownership: reference counted; the getter that hands it out adds a reference the caller
// releases. Threads: any thread. No call fails: an instrument the login does not know
// answers PermissionUnknownInstrument; an operation that does not apply, PermissionHidden.
#include "IAddRef.h"

enum ZTGPermissionStatus
{
    PermissionHidden = -2,
    PermissionDisabled = 0,
    PermissionEnabled = 1,
    PermissionUnknownInstrument = 2
};

class ZTG_API IZTGPermissionChecker : public IAddRef
{
public:
    IZTGPermissionChecker(const IZTGPermissionChecker &);
    IZTGPermissionChecker(IZTGPermissionChecker &&);
    IZTGPermissionChecker &operator=(const IZTGPermissionChecker &);
    IZTGPermissionChecker &operator=(IZTGPermissionChecker &&);
    ~IZTGPermissionChecker() override;

    virtual ZTGPermissionStatus checkKind0(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind4(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind8(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind1(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind5(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind9(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind2(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind6(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind10(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind3(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind7(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind11(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind14(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind15(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind16(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind18(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind19(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind20(const char *instrument) = 0;
    /// The same answer as checkKind20.
    virtual ZTGPermissionStatus checkKind20b(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind21(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind22(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind23(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind24(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind25(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind26(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind27(const char *instrument) = 0;
    virtual ZTGPermissionStatus checkKind28(const char *instrument) = 0;

    /// Which trailing stops the login's trailing mode allows (the entry operations answer
    /// as the limit ones).
    virtual bool canUseDynamicTrailingForStop() = 0;
    virtual bool canUseDynamicTrailingForLimit() = 0;
    virtual bool canUseDynamicTrailingForStopEntry() = 0;
    virtual bool canUseDynamicTrailingForLimitEntry() = 0;
    virtual bool canUseFluctuateTrailingForStop() = 0;
    virtual bool canUseFluctuateTrailingForLimit() = 0;
    virtual bool canUseFluctuateTrailingForStopEntry() = 0;
    virtual bool canUseFluctuateTrailingForLimitEntry() = 0;

protected:
    IZTGPermissionChecker();
};
