/*
 * Turns parsed offer and account fields into rows and hands them to a sink. Each add call copies
 * the fields into a new data object, builds a row that takes the object over, and passes the row
 * on at once, so no record is kept here between calls.
 */
#include "tables/manager/XmlRecordRows.h"

#include <memory>

namespace ztg {
namespace {

/// Without a markup calculator both low and high take the ask adjustment.
constexpr MarkupFlags kNoMarkup{false, false};

std::unique_ptr<OfferData> offerData(const OfferFields &offer)
{
    // make_unique value-initialises the object, so a member not assigned below keeps its default
    // instead of an indeterminate value.
    auto data = std::make_unique<OfferData>();
    data->OfferID = offer.OfferID;
    data->QuoteID = offer.QuoteID;
    data->Bid = offer.Bid;
    data->Ask = offer.Ask;
    data->Low = offer.Low;
    data->High = offer.High;
    data->Volume = offer.Volume;
    data->Time = offer.Time;
    data->BidTradable = offer.BidTradable;
    data->AskTradable = offer.AskTradable;
    data->RawBid = offer.rawBid;
    data->RawAsk = offer.rawAsk;
    return data;
}

std::unique_ptr<AccountData> accountData(const AccountFields &account)
{
    auto data = std::make_unique<AccountData>();
    data->AccountID = account.AccountID;
    data->AccountName = account.AccountName;
    data->AccountKind = account.AccountKind;
    data->Balance = account.Balance;
    data->NonTradeEquity = account.NonTradeEquity;
    data->M2MEquity = account.M2MEquity;
    data->MarginCallFlag = account.MarginCallFlag;
    data->MaintenanceType = account.MaintenanceType;
    data->AmountLimit = account.AmountLimit;
    data->BaseUnitSize = account.BaseUnitSize;
    data->LeverageProfileID = account.LeverageProfileID;
    return data;
}

} // namespace

OfferRecordRows::OfferRecordRows(Ref<InstrumentsTable> instruments, RowSink<OfferRow> &sink)
    : m_factory(std::move(instruments), kNoMarkup), m_sink(sink)
{
}

void OfferRecordRows::addOffer(const OfferFields &offer)
{
    // The factory returns null for an offer it cannot make a row for, and the sink then hears
    // nothing of it. The sink is asked for its row kind on each offer.
    if (Ref<OfferRow> row = m_factory.create(offerData(offer), m_sink.takesReaderRows()))
        m_sink.addRow(std::move(row));
}

void AccountRecordRows::addAccount(const AccountFields &account)
{
    // An account needs no instrument lookup, so unlike an offer each record yields a row.
    m_sink.addRow(makeRef<AccountRow>(accountData(account), m_sink.takesReaderRows()));
}

} // namespace ztg
