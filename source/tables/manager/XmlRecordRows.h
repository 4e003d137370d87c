#pragma once
// The offers and accounts the XML protocols read, made into rows for a sink: one of the
// manager's tables at login, or a reader the host asked for. Offers come through an offer
// row factory without markup flags (both low and high take the ask adjustment); an offer
// whose instrument the instruments table lacks is dropped.
// Threads: filled by one parse at a time; the sink guards itself when several threads
// feed it.
#include "protocols/desk/XmlRecords.h"
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/RowSink.h"
#include "records/rows/AccountRow.h"
#include "records/rows/OfferRow.h"

namespace ztg {

class OfferRecordRows final : public OfferRecordTarget
{
public:
    /// sink: not owned, outlives this.
    OfferRecordRows(Ref<InstrumentsTable> instruments, RowSink<OfferRow> &sink);

    void addOffer(const OfferFields &offer) override;

private:
    const OfferRowFactory m_factory;
    RowSink<OfferRow> &m_sink;
};

class AccountRecordRows final : public AccountRecordTarget
{
public:
    /// sink: not owned, outlives this.
    explicit AccountRecordRows(RowSink<AccountRow> &sink) : m_sink(sink) {}

    void addAccount(const AccountFields &account) override;

private:
    RowSink<AccountRow> &m_sink;
};

/// A host's reader (Reader: a TGenericTableResponseReader) that owns what fills it.
template <class Reader, class Records>
class XmlFilledReader final : public Reader
{
public:
    template <class... Args>
    explicit XmlFilledReader(Args &&...args) : m_records(std::forward<Args>(args)..., *this)
    {
    }

    Records &records() { return m_records; }

private:
    ~XmlFilledReader() override = default;

    Records m_records;
};

} // namespace ztg
