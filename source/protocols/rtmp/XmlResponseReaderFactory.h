#pragma once
// The response-reader factories of the XML protocols. Their readers hold rows made from
// the response's XML document: the offers reader of a GetOffers answer (a pushed update
// goes to the price-feed connection's chained factory), and for "RTMP2" the accounts
// reader of any response. The login's table manager makes the readers, so without one
// they are null. No server time is read from any response.
// Ownership and threads: see ResponseReaderFactory.
#include "protocols/responses/NullResponseReaderFactory.h"

namespace ztg {

class IXmlParserHandler;

/// Reads "RTMP" documents.
class RTMPResponseReaderFactory final : public NullResponseReaderFactory
{
public:
    IZTGOffersTableResponseReader *createOffersTableReader(IZTGResponse *response) override;
    DocumentRead readOfferDocument(IZTGResponse *response, OfferRecordTarget &target) override;
};

/// Reads "RTMP2" documents.
class RTMP2ResponseReaderFactory final : public NullResponseReaderFactory
{
public:
    IZTGOffersTableResponseReader *createOffersTableReader(IZTGResponse *response) override;
    IZTGAccountsTableResponseReader *createAccountsTableReader(IZTGResponse *response) override;
    DocumentRead readOfferDocument(IZTGResponse *response, OfferRecordTarget &target) override;
};

} // namespace ztg
