#pragma once
// RowPriceLinks<Row>: the connections of a table's rows to the price events of their
// offers' instrument entries (those of the instruments the offers are priced with). A linked row's eventsProcessor is its owner; a price change
// calls the owner's callback for the row while that still holds. A row without an
// instrument entry stays unlinked.
//
// Locks: the instruments table's price-link mutex guards the map and each row's link
// member; it is never held while a price event fires into the callback's work, and a
// connection is destroyed (disconnected) after the mutex is let go.
#include "common/Ref.h"
#include "common/events/ConnectionList.h"
#include "tables/processors/ManagerTables.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace ztg {

template <class Row, class Owner, void (Owner::*OnPriceChanged)(Row &)>
class RowPriceLinks
{
public:
    void link(Owner &owner, Row &row)
    {
        const Ref<InstrumentsTableImpl> instruments = pricedInstrumentsOf(owner.manager());
        const std::shared_ptr<InstrumentEntry> entry =
            instruments ? instruments->findEntry(row.data().OfferID.c_str()) : nullptr;
        if (!entry)
            return;
        auto link = std::make_unique<Link>();
        link->owner = &owner;
        link->row = Ref<Row>::share(&row);
        std::unique_ptr<Link> replaced; // disconnected after the guard
        const std::lock_guard guard(instruments->priceLinkMutex());
        row.setEventsProcessor(&owner);
        entry->priceEvent().connect(link->connections, link.get(), &Link::onPriceChanged);
        replaced = std::exchange(m_links[&row], std::move(link));
    }

    void unlink(Owner &owner, Row &row)
    {
        std::unique_ptr<Link> link; // disconnected after the guard
        const Ref<InstrumentsTableImpl> instruments = pricedInstrumentsOf(owner.manager());
        if (!instruments) {
            row.setEventsProcessor(nullptr);
            return;
        }
        const std::lock_guard guard(instruments->priceLinkMutex());
        row.setEventsProcessor(nullptr);
        const auto found = m_links.find(&row);
        if (found == m_links.end())
            return;
        link = std::move(found->second);
        m_links.erase(found);
    }

private:
    struct Link
    {
        Owner *owner;
        Ref<Row> row;
        Cpp::Private::Events::ConnectionList connections; // destroying it disconnects

        void onPriceChanged()
        {
            if (row->eventsProcessor() == owner)
                (owner->*OnPriceChanged)(*row);
        }
    };

    std::unordered_map<const Row *, std::unique_ptr<Link>> m_links;
};

} // namespace ztg
