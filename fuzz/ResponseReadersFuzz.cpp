// Feeds arbitrary server text to every reader of the QEL reader factory, as a push, a
// table answer, a command answer and a price history, and reads back every entry the
// readers give: nothing may crash, hang or read outside what was parsed.
#include "IZTGGetPropertiesReaders.h"
#include "IZTGMarketDataReaders.h"
#include "IZTGOrderResponseReaders.h"
#include "IZTGTableResponseReaders.h"
#include "IZTGTablesUpdatesReader.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"
#include "../tests/records/ReaderFactoryFixture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace ztg;

// Takes over the reference the factory or reader hands out, so it is released when the Ref goes. A
// null pointer gives an empty Ref, which the callers test where they allow for it.
template <class Reader>
Ref<Reader> own(Reader *reader)
{
    return Ref<Reader>::adopt(reader);
}

void readUpdates(IZTGTablesUpdatesReader *created)
{
    const auto reader = own(created);
    // Asks one index before the first entry and one after the last: with size 2, i runs through
    // -1, 0, 1 and 2. The reader test in the condition makes a null reader end the loop at once.
    for (int i = -1; reader && i <= reader->size(); ++i) {
        reader->getUpdateType(i);
        reader->getUpdateTable(i);
        // The temporary Ref drops the row at the end of the statement, so no row outlives its turn
        // of the loop.
        own(reader->getOfferRow(i));
        own(reader->getMessageRow(i));
    }
}

void readTable(IZTGGenericTableResponseReader *created)
{
    const auto reader = own(created);
    if (!reader)
        return;
    // Only the count is kept; the columns object is released at the end of this statement. The
    // inner loop goes one past the last column, so 3 columns mean cells 0 to 3, while rows stay
    // within size().
    const int columns = own(reader->getColumns())->size();
    for (int row = 0; row < reader->size(); ++row)
        for (int column = 0; column <= columns; ++column) {
            reader->getCell(row, column);
            reader->isCellValid(row, column);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    test::ReaderFactoryFixture fixture;
    const Ref<QelResponseReaderFactory> &factory = fixture.factory;

    const auto push = makeRef<QelTableUpdatesResponse>(text.c_str(), "S1");
    // Both kinds of updates reader and the offers table reader work from this one push, so none
    // may depend on being its first reader.
    readUpdates(factory->createTablesUpdatesReader(push.get()));
    readUpdates(factory->createTablesUpdatesReaderEx(push.get()));
    readTable(factory->createOffersTableReader(push.get()));
    double serverTime = 0;
    factory->getServerTime(push.get(), &serverTime);

    // The answer is marked GetOffers, yet the message, order, account and property readers get it
    // too, so they also meet an answer of another request's type.
    const auto answer = makeRef<Response>("R1", GetOffers, text.c_str());
    readTable(factory->createOffersTableReader(answer.get()));
    readTable(factory->createMessagesTableReader(answer.get()));
    const auto order = own(factory->createOrderResponseReader(answer.get()));
    order->getOrderID();
    const auto last = own(factory->createLastOrderUpdateReader(answer.get()));
    own(last->getOrder());
    const auto account = own(factory->createGetAccountPropertiesReader(answer.get()));
    for (int i = 0; i < account->size(); ++i) {
        account->getField10(i);
        account->getField20(i);
    }
    own(factory->createGetUserPropertiesReader(answer.get()));
    own(factory->createSystemPropertiesReader(answer.get()));

    const auto history = makeRef<MarketDataSnapshotResponse>("R1", text.c_str(), MarketDataSnapshotResponse::LastMinute{},
                                                              "EUR/USD", 1);
    const auto bars = own(factory->createMarketDataSnapshotReader(history.get()));
    // Here a null reader is accepted and skips the loop, and only indexes inside the history are
    // read.
    for (int i = 0; bars && i < bars->size(); ++i)
        bars->getDate(i);
    return 0;
}
