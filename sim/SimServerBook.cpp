// The simulated server's book at work: order commands and table refreshes answered from
// it, and its updates pushed to the connections whose users may see them.
#include "SimServer.h"

#include "RequestDecoding.h"
#include "SimLoginResults.h"
#include "SimMessages.h"
#include "SimServerParts.h"
#include "SimXmlDocuments.h"
#include "book/BookClock.h"

#include "transport/IFixDefs.h"

namespace ztg::sim {

using transport::IFixDefs;

// True means this request has been answered here; false leaves it for the caller to answer some
// other way, with nothing sent. The cheap checks on market and message type run before the message
// is decoded.
bool SimServer::answerFromBook(const std::shared_ptr<Connection> &connection, const SimRequest &request,
                               bool ordersOnly)
{
    // Data without offers describes no market: such a server leaves orders to its rules.
    if (!m_book->hasMarket() ||
        (request.type != IFixDefs::MSGTYPE_ZELQREQUEST && request.type != IFixDefs::MSGTYPE_ZELQREQUESTBATCH))
        return false;
    const std::optional<DecodedQelRequest> decoded = decodeQelRequest(*request.message);
    if (!decoded)
        return false;
    // Commands the book handles itself pass even when ordersOnly is set; that flag only shuts out
    // the table refreshes below.
    if (SimBook::answers(decoded->commandCode)) {
        const BookOutcome outcome = m_book->handle(*decoded, request.user);
        // The requester gets its answers before publish pushes the resulting rows, so it learns
        // the fate of its command first.
        for (const BookAnswer &answer : outcome.answers)
            deliver(connection,
                    answer.accepted ? qelResponse(answer.requestId, answer.text)
                                    : requestReject(answer.requestId, answer.text),
                    0);
        publish(outcome.updates);
        return true;
    }
    if (ordersOnly)
        return false;
    {
        // A file's own texts for the login results answer their commands instead.
        std::lock_guard lock(m_dataMutex);
        if (!m_data.extraLoginData.empty())
            return false;
    }
    const std::optional<std::string> table = m_book->tableAnswer(*decoded, request.user);
    if (!table)
        return false;
    deliver(connection, qelResponse(request.requestId, *table), 0);
    return true;
}

// Reads m_data without locking, so the caller must already hold m_dataMutex.
std::optional<std::string> SimServer::loginResultLocked(const SimAccount &account, const std::string &code) const
{
    // The book's accounts are a QEL result set; an XML login gets its accounts document.
    if (m_data.extraLoginData.empty() && code == "5" && m_book->hasMarket() && protocolOf(m_data) == SimProtocol::Qel) {
        DecodedQelRequest accounts;
        accounts.commandCode = 5;
        return m_book->tableAnswer(accounts, account.user);
    }
    if (m_data.extraLoginData.empty() && code == "9" && m_book->hasMarket()) {
        // Prices go into a copy, so the login sees the book's current quotes while the offers in
        // m_data keep their loaded values.
        SimData priced = m_data;
        m_book->writePrices(priced.offers);
        return loginResultText(priced, &account, code);
    }
    return loginResultText(m_data, &account, code);
}

// Each connection gets at most one message per call, holding only the rows its user may see, in
// the order the book made them.
void SimServer::publish(const std::vector<BookUpdate> &updates)
{
    if (updates.empty())
        return;
    // Taken once, so every connection receives this batch under the same time.
    const std::string stamp = sendTimeStamp();
    for (const auto &connection : select(SimTarget::trading())) {
        if (!connection->loggedIn || !connection->session)
            continue;
        std::vector<BookUpdate> seen;
        for (const BookUpdate &update : updates)
            if (m_book->sees(connection->session->user, update.accountId))
                seen.push_back(update);
        if (!seen.empty())
            deliver(connection, qelUpdateAt(stamp, updateRowsText(seen)), 0);
    }
}

void SimServer::setOfferPrice(const std::string &offerId, double bid, double ask)
{
    runOnIo([&] { publish(m_book->setPrice(offerId, bid, ask).updates); });
}

void SimServer::setOfferPrices(const std::vector<OfferQuote> &quotes)
{
    // The moves are gathered first, so a set of quotes reaches a connection as one push rather
    // than one per offer.
    runOnIo([&] {
        std::vector<BookUpdate> updates;
        for (const OfferQuote &quote : quotes) {
            const BookOutcome moved = m_book->setPrice(quote.offerId, quote.bid, quote.ask);
            updates.insert(updates.end(), moved.updates.begin(), moved.updates.end());
        }
        publish(updates);
    });
}

void SimServer::tickPrices(int steps)
{
    // Unlike setOfferPrices, each step is published on its own, so clients see every intermediate
    // price. Zero or negative steps do nothing.
    runOnIo([&] {
        for (int step = 0; step < steps; ++step)
            publish(m_book->tick().updates);
    });
}

} // namespace ztg::sim
