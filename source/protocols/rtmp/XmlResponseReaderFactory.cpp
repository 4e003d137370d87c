/*
 * Turns a server response into rows by running its XML through a handler that adds records to a
 * target. Both factories share two templates and differ in the handler type they pass. For a
 * reader, the table manager first makes it together with its target, and the document is then
 * parsed into that target. readOfferDocument needs no manager and fills the caller's target
 * instead.
 */
#include "protocols/rtmp/XmlResponseReaderFactory.h"

#include "protocols/responses/Response.h"
#include "protocols/rtmp/OffersSAXParser.h"
#include "protocols/rtmp2/RTMP2XML.h"
#include "protocols/xml/ServerDocument.h"

namespace ztg {
namespace {

// Null for a null response and for one of another class: the document text is read through
// Response, not through the interface.
const Response *ownResponse(IZTGResponse *response) { return dynamic_cast<const Response *>(response); }

/// The offers of a GetOffers answer into target, by the handler kind.
template <class OffersHandler>
ResponseReaderFactory::DocumentRead readOffersInto(IZTGResponse *response, OfferRecordTarget &target)
{
    using DocumentRead = ResponseReaderFactory::DocumentRead;
    const Response *own = ownResponse(response);
    // A null response also makes own null, so this test must stay ahead of the getType call.
    if (!own || response->getType() != GetOffers)
        return DocumentRead::NotADocument;
    OffersHandler handler(target);
    // Unreadable does not mean an untouched target: offers ahead of the fault are already in it.
    return xml::parseServerDocument("offers document", own->getData().c_str(), handler) ? DocumentRead::Read
                                                                                          : DocumentRead::Unreadable;
}

/// The offers reader of a GetOffers answer, filled by the handler kind; a pushed update
/// is the chained factory's.
template <class OffersHandler>
IZTGOffersTableResponseReader *readOffers(ResponseReaderFactory &factory, IZTGResponse *response)
{
    if (!response)
        return nullptr;
    // Tested before the cast result matters, so an update of any response class reaches the
    // chained factory.
    if (response->getType() == TablesUpdates) {
        const Ref<ResponseReaderFactory> chained = factory.getChained();
        return chained ? chained->createOffersTableReader(response) : nullptr;
    }
    const Response *own = ownResponse(response);
    const Ref<ICommonTableManager> manager = factory.getTablesManager();
    if (response->getType() != GetOffers || !own || !manager)
        return nullptr;
    OfferRecordTarget *target = nullptr;
    IZTGOffersTableResponseReader *reader = manager->createOffersReader(target);
    // The parse result is not passed on: after a broken document the caller still gets the reader,
    // with the offers found before the fault.
    if (reader && target)
        readOffersInto<OffersHandler>(response, *target);
    return reader;
}

} // namespace

IZTGOffersTableResponseReader *RTMPResponseReaderFactory::createOffersTableReader(IZTGResponse *response)
{
    return readOffers<OffersSAXParser>(*this, response);
}

ResponseReaderFactory::DocumentRead RTMPResponseReaderFactory::readOfferDocument(IZTGResponse *response, OfferRecordTarget &target)
{
    return readOffersInto<OffersSAXParser>(response, target);
}

ResponseReaderFactory::DocumentRead RTMP2ResponseReaderFactory::readOfferDocument(IZTGResponse *response, OfferRecordTarget &target)
{
    return readOffersInto<RTMP2XML::OffersParser>(response, target);
}

IZTGOffersTableResponseReader *RTMP2ResponseReaderFactory::createOffersTableReader(IZTGResponse *response)
{
    return readOffers<RTMP2XML::OffersParser>(*this, response);
}

IZTGAccountsTableResponseReader *RTMP2ResponseReaderFactory::createAccountsTableReader(IZTGResponse *response)
{
    const Response *own = ownResponse(response);
    const Ref<ICommonTableManager> manager = getTablesManager();
    // Unlike the offers, no response type is tested: any Response is parsed, and one without
    // "Accounts" elements adds no rows.
    if (!own || !manager)
        return nullptr;
    AccountRecordTarget *target = nullptr;
    IZTGAccountsTableResponseReader *reader = manager->createAccountsReader(target);
    if (reader && target) {
        RTMP2XML::AccountsParser handler(*target);
        xml::parseServerDocument("accounts document", own->getData().c_str(), handler);
    }
    return reader;
}

} // namespace ztg
