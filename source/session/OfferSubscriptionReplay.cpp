#include "session/OfferSubscriptionReplay.h"

#include "IZTGOfferRow.h"
#include "IZTGTableResponseReaders.h"
#include "IZTGValueMap.h"
#include "ZTGOrderCommands.h"
#include "ZTGRequestParameters.h"
#include "common/Ref.h"

#include <cstring>

namespace ztg {

namespace {

Ref<IZTGRequest> subscriptionRequest(IZTGRequestFactory &requests, IZTGOfferRow &offer)
{
    const Ref<IZTGValueMap> map = Ref<IZTGValueMap>::adopt(requests.createValueMap());
    if (!map)
        return nullptr;
    map->setString(param::Command, command::SetSubscriptionStatus);
    map->setString(param::SubscriptionStatus, offer.getSubscriptionStatus());
    map->setString(param::OfferID, offer.getOfferID());
    map->setString(param::Symbol, offer.getInstrument());
    return Ref<IZTGRequest>::adopt(requests.createOrderRequest(map.get()));
}

} // namespace

int replayOfferSubscriptions(IZTGLoginRules &rules, IZTGResponseReaderFactory &readers, IZTGRequestFactory &requests,
                             IRequestSender &sender)
{
    const Ref<IZTGResponse> answer = Ref<IZTGResponse>::adopt(rules.getTableRefreshResponse(Offers));
    if (!answer)
        return 0;
    const Ref<IZTGOffersTableResponseReader> reader =
        Ref<IZTGOffersTableResponseReader>::adopt(readers.createOffersTableReader(answer.get()));
    if (!reader)
        return 0;
    int sent = 0;
    for (int index = 0; index < reader->size(); ++index) {
        const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(reader->getRow(index));
        if (!offer || std::strcmp(offer->getSubscriptionStatus(), "D") == 0)
            continue;
        if (const Ref<IZTGRequest> request = subscriptionRequest(requests, *offer)) {
            sender.sendRequest(request.get());
            ++sent;
        }
    }
    return sent;
}

} // namespace ztg
