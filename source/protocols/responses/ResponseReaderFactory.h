#pragma once
// Base of the protocols' response-reader factories (the one a login's IProtocolProvider
// owns, and the one of a price-feed connection that speaks another protocol). The twenty
// reader operations of IZTGResponseReaderFactory are the protocol's own; this base adds
// what the session's message handling asks of every factory: the server time that a
// pushed response carries, whether a push came over this factory's connection, and the
// updates reader whose rows go into the tables.
//
// Born with one reference, owned by its creator. Holds a reference on its table manager
// and on its chained factory, both given by the session after set-up (the table manager
// once the trade desk exists, the chained factory when the price-feed connection opens
// with another protocol); every one it was given is released by the destructor.
// Threads: the transport's callback threads read while the session's job threads set
// up. The table manager and the chained factory are published values, read without a
// lock on every push; m_mutex guards m_nonChangedValue, held only to copy or swap it.
// The protocol operations lock nothing of their own.
#include "IZTGResponseReaderFactory.h"
#include "common/PublishedValue.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"

#include <string>

namespace ztg {

class ResponseReaderFactory : public TThreadSafeAddRefImpl<IZTGResponseReaderFactory>
{
public:
    /// The server time (OLE date) that a pushed response carries, into *serverTime.
    /// False when the response carries none that this factory can read; the base reads
    /// none.
    virtual bool getServerTime(IZTGResponse *response, double *serverTime) { return false; }
    /// Whether the response is a push of this factory's own connection; the base knows
    /// none.
    virtual bool isServerTimeResponse(IZTGResponse *response) { return false; }
    /// As createTablesUpdatesReader, with rows made for the tables rather than for a
    /// reader; the base makes none (null).
    virtual IZTGTablesUpdatesReader *createTablesUpdatesReaderEx(IZTGResponse *response) { return nullptr; }
    enum class DocumentRead
    {
        NotADocument, // the factory reads no such answer (the base: none)
        Read,
        Unreadable,   // a document that did not parse: what it delivered before is in target
    };
    /// The offers of a GetOffers answer written in this protocol's own document format
    /// (not a QEL result set) into target.
    virtual DocumentRead readOfferDocument(IZTGResponse *response, OfferRecordTarget &target)
    {
        return DocumentRead::NotADocument;
    }

    /// The login's table manager, or null before the trade desk exists.
    Ref<ICommonTableManager> getTablesManager() const;
    /// Takes a reference on manager (null clears), kept until the factory goes.
    void setTablesManager(ICommonTableManager *manager);
    /// The factory of the price-feed connection's protocol, or null.
    Ref<ResponseReaderFactory> getChained() const;
    /// Takes a reference on factory (null clears), kept until the factory goes.
    void setChained(ResponseReaderFactory *factory);
    /// The text that marks an unchanged field of a pushed update: "!=" until the login's
    /// protocol provider names its own.
    std::string getNonChangedValue() const;
    void setNonChangedValue(std::string text);

protected:
    ResponseReaderFactory() = default;
    ~ResponseReaderFactory() override = default;

private:
    PublishedValue<ICommonTableManager, Ref<ICommonTableManager>> m_tablesManager;
    PublishedValue<ResponseReaderFactory, Ref<ResponseReaderFactory>> m_chained;
    mutable platform::Mutex m_mutex;
    std::string m_nonChangedValue = "!=";     // guarded by m_mutex
};

} // namespace ztg
