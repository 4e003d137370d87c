#pragma once
// The session's commissions (IZTGSession::getCommissionsProvider): the commission rules
// of each account trading profile and offer, their load status, and the commission of
// opening, closing, or opening and closing a position, in the login's base currency
// rounded to its precision.
//
// Ownership: reference counted; every getter's reference is the caller's to release. A
// subscribed listener is held with one reference per subscription until unsubscribed.
// Threads: any thread. Listeners are called on the library's thread that reports a load
// (the receive thread or a login or logout job), outside the provider's locks; they must
// not throw. A call it cannot answer (no offer, no account, no rules, loading, failed,
// the session gone) gives 0; getStatus then says why.
#include "IAddRef.h"
#include "IZTGAccountRow.h"
#include "IZTGOfferRow.h"

enum ZTGCommissionStatus : int
{
    CommissionStatusNotLoaded = 0,
    CommissionStatusLoading = 1,
    CommissionStatusReady = 2,
    CommissionStatusFailed = 3
};

/// One commission rule. Stage: 0 open, 1 close, 2 open and close, -1 unknown. Unit type:
/// 0 per unit of amount, 1 per unit with a minimum (shares), 2 and 3 fixed, 4 fixed with a
/// minimum, 5 per traded value, -1 unknown.
class ZTG_API IZTGCommissionDescription : public IAddRef
{
public:
    IZTGCommissionDescription(const IZTGCommissionDescription &);
    IZTGCommissionDescription(IZTGCommissionDescription &&);
    IZTGCommissionDescription &operator=(const IZTGCommissionDescription &);
    IZTGCommissionDescription &operator=(IZTGCommissionDescription &&);
    ~IZTGCommissionDescription() override;

    virtual int getStage() = 0;
    virtual int getUnitType() = 0;
    virtual double getValue() = 0;
    virtual double getMinimum() = 0;
    virtual int getIntegerParameter() = 0;
    /// The percent taken off while a discount calendar is active.
    virtual double getDiscountPercent() = 0;

protected:
    IZTGCommissionDescription();
};

class ZTG_API IZTGCommissionDescriptionsCollection : public IAddRef
{
public:
    IZTGCommissionDescriptionsCollection(const IZTGCommissionDescriptionsCollection &);
    IZTGCommissionDescriptionsCollection(IZTGCommissionDescriptionsCollection &&);
    IZTGCommissionDescriptionsCollection &operator=(const IZTGCommissionDescriptionsCollection &);
    IZTGCommissionDescriptionsCollection &operator=(IZTGCommissionDescriptionsCollection &&);
    ~IZTGCommissionDescriptionsCollection() override;

    virtual int size() = 0;
    /// The description with a reference for the caller; null outside 0..size()-1.
    virtual IZTGCommissionDescription *get(int index) = 0;

protected:
    IZTGCommissionDescriptionsCollection();
};

class ZTG_API IZTGCommissionProviderListener : public IAddRef
{
public:
    IZTGCommissionProviderListener(const IZTGCommissionProviderListener &);
    IZTGCommissionProviderListener(IZTGCommissionProviderListener &&);
    IZTGCommissionProviderListener &operator=(const IZTGCommissionProviderListener &);
    IZTGCommissionProviderListener &operator=(IZTGCommissionProviderListener &&);
    ~IZTGCommissionProviderListener() override;

    /// Every load status change, after the rules were rebuilt or emptied.
    virtual void onStatusChanged(ZTGCommissionStatus status) = 0;
    /// An account's trading profile was replaced: its commissions are being reloaded.
    virtual void onReserved() = 0;

protected:
    IZTGCommissionProviderListener();
};

class ZTG_API IZTGCommissionsProvider : public IAddRef
{
public:
    IZTGCommissionsProvider(const IZTGCommissionsProvider &);
    IZTGCommissionsProvider(IZTGCommissionsProvider &&);
    IZTGCommissionsProvider &operator=(const IZTGCommissionsProvider &);
    IZTGCommissionsProvider &operator=(IZTGCommissionsProvider &&);
    ~IZTGCommissionsProvider() override;

    /// The rules of that offer and account trading profile (ATPID), possibly none; never
    /// null.
    virtual IZTGCommissionDescriptionsCollection *getCommissionDescriptions(const char *offerID,
                                                                           const char *profileID) = 0;
    virtual ZTGCommissionStatus getStatus() = 0;
    /// Subscribing twice notifies twice; unsubscribing one never subscribed does nothing.
    virtual void subscribe(IZTGCommissionProviderListener *listener) = 0;
    virtual void unsubscribe(IZTGCommissionProviderListener *listener) = 0;
    /// buySell "B" buys, any other text sells. rate 0 takes the offer's current price where
    /// a rule needs one.
    virtual double calcOpenCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount, const char *buySell,
                                      double rate) = 0;
    virtual double calcCloseCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount,
                                       const char *buySell, double rate) = 0;
    /// The open commission at openRate plus the close commission at closeRate.
    virtual double calcTotalCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount,
                                       const char *buySell, double openRate, double closeRate) = 0;

protected:
    IZTGCommissionsProvider();
};
