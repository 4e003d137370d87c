#pragma once
// The session's rollover provider (IZTGSession::getRolloverProvider): the overnight
// interest of a position of the offer's trading unit for an account, with the account's
// rollover markup applied.
// Ownership: reference counted; the getter's reference is the caller's to release. It
// answers only while its session lives: afterwards every rollover is 0 and the status 0.
// Threads: any thread. Listeners are not owned (unsubscribe before destroying one) and are
// called on the thread that received the markups, whenever the status changes.
// Statuses: 0 not loaded, 1 loading, 2 ready, 3 failed; every rollover is 0 unless 2.
#include "IAddRef.h"
#include "IZTGAccountRow.h"
#include "IZTGOfferRow.h"

class ZTG_API IZTGRolloverProviderListener
{
public:
    virtual void onStatusChanged(int status) = 0;

protected:
    ~IZTGRolloverProviderListener() = default;
};

class ZTG_API IZTGRolloverProvider : public IAddRef
{
public:
    IZTGRolloverProvider(const IZTGRolloverProvider &);
    IZTGRolloverProvider(IZTGRolloverProvider &&);
    IZTGRolloverProvider &operator=(const IZTGRolloverProvider &);
    IZTGRolloverProvider &operator=(IZTGRolloverProvider &&);
    ~IZTGRolloverProvider() override;

    /// The rollover of a buy (sell) position of the offer for the account (null: none, no
    /// markup); 0 without an offer or while the status is not 2.
    virtual double getBuyRollover(IZTGOfferRow *offer, IZTGAccountRow *account) = 0;
    virtual double getSellRollover(IZTGOfferRow *offer, IZTGAccountRow *account) = 0;
    virtual int getStatus() = 0;
    virtual void subscribe(IZTGRolloverProviderListener *listener) = 0;
    virtual void unsubscribe(IZTGRolloverProviderListener *listener) = 0;
    /// Asks the server for the markups again.
    virtual void refresh() = 0;

protected:
    IZTGRolloverProvider();
};
