// Many host threads ordering on one account while the ticker runs: every order is
// answered once, and the tables a host builds from the pushes meet the book row by row.
#include "sim/BookLoopback.h"

#include <gmock/gmock.h>

#include <map>
#include <thread>

namespace ztg::sim::testing {
namespace {

// Keeps a host's view of the tables, built from pushed messages alone, to compare with the
// server's own book. Messages are applied while the test thread polls, so answers and tables are
// only used with mutex held.
class BookUnderLoadTest : public BookLoopbackTest
{
protected:
    SimServer::Options serverOptions() override
    {
        SimServer::Options options;
        // The ticker keeps prices moving while the orders arrive, so both compete for the book.
        options.tickerRate = 2000;
        options.logMessages = false;
        return options;
    }

    /// Applies each pushed row as a table would: insert and update keep it, delete drops it.
    void apply(const transport::IFieldGroup &message)
    {
        using transport::IFixDefs;
        const char *type = message.getString(IFixDefs::FLDTAG_MSGTYPE);
        std::lock_guard lock(mutex);
        if (std::strcmp(type, IFixDefs::MSGTYPE_QELMESSAGE) != 0) {
            // Whatever is not a pushed table message counts as an answer, a refusal included.
            // Counting, rather than noting the id, makes a second answer show up as 2.
            ++answers[message.getString(IFixDefs::FLDTAG_TESTREQID)];
            return;
        }
        std::stringstream rows(message.getString(IFixDefs::FLDTAG_TEXT));
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            // A row reads TABLE;KIND;RECORD with a one-letter kind. In "TRADE;I;7;..." first is 5,
            // the kind is at 6 and the record starts at 8; its first column is the id.
            const std::size_t first = row.find(';');
            const std::string table = row.substr(0, first);
            const std::string record = row.substr(first + 3);
            // Offers are left out of the comparison because the ticker goes on changing them.
            if (table == "OFFER")
                continue;
            const std::string id = record.substr(0, record.find(';'));
            if (row[first + 1] == 'D')
                tables[table].erase(id);
            else
                tables[table][id] = record;
        }
    }

    /// The book's rows by table and id.
    std::map<std::string, std::map<std::string, std::string>> bookTables()
    {
        std::map<std::string, std::map<std::string, std::string>> rows;
        for (const auto &[table, records] : server->bookTableRows())
            for (const std::string &record : records)
                rows[table][record.substr(0, record.find(';'))] = record;
        rows.erase("CLSDTRADE"); // a host's closed trades grow from the pushes alone
        rows["ACCT"].erase("1002"); // bob's, which alice never hears of
        return rows;
    }

    std::mutex mutex;
    std::map<std::string, int> answers;                                  // by request id
    std::map<std::string, std::map<std::string, std::string>> tables; // by table, then id
};

TEST_F(BookUnderLoadTest, AThousandOrdersFromFourThreadsAreEachAnsweredOnceAndTheTablesMeetTheBook)
{
    // From here on the applier alone listens, in place of the fixture's recorder.
    trading->unsubscribeMessageListener(heard.get());
    auto applier = makeRef<transport::testing::MessageRecorder>();
    applier->onEach = [this](transport::IUserSession *, transport::IFieldGroup *message) { apply(*message); };
    trading->subscribeMessageListener(applier.get());

    constexpr int kThreads = 4;
    constexpr int kOrdersEach = 250;
    // Sized before the threads start, so each thread appends only to its own element and needs no
    // lock.
    std::vector<std::vector<std::string>> sent(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kOrdersEach; ++i) {
                // Kind 0 buys and kind 1 sells at market, kind 2 places a buy stop entry. With 250
                // orders a thread, kind 2 comes up 83, 83, 84 and 83 times, hence the 333 waiting
                // orders and 667 trades checked below.
                const int kind = (t + i) % 3;
                const Ref<ValueMap> map = orderMap(command::CreateOrder,
                                                   kind == 2 ? order_type::StopEntry : order_type::OpenMarket,
                                                   {{param::OfferID, "1"}, {param::BuySell, kind == 1 ? "S" : "B"},
                                                    {param::Amount, "1000"}});
                // Well above the starting ask of 1.10020, so the entry stays waiting instead of
                // becoming a trade.
                if (kind == 2)
                    map->setString(param::Rate, "1.2");
                // If the order could not be built, the returned text is no request id; it has no
                // answer and fails the count below.
                sent[t].push_back(send(*map));
            }
        });
    for (std::thread &thread : threads)
        thread.join();

    // Takes mutex itself, so it must not be called with the lock held. All 1000 answers may be in
    // before the last pushes are applied, so the tables have to match as well.
    auto converged = [&] {
        std::lock_guard lock(mutex);
        return answers.size() == kThreads * kOrdersEach && tables == bookTables();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Running out of time is no failure in itself; the checks below then show what is missing.
    while (!converged() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Messages can still arrive, so the lock is held while the results are checked.
    std::lock_guard lock(mutex);
    for (const std::vector<std::string> &ids : sent)
        for (const std::string &id : ids)
            EXPECT_EQ(answers[id], 1) << id;
    const auto book = bookTables();
    EXPECT_EQ(tables["ORDER"].size(), 333u) << "the entries wait far above the market";
    EXPECT_EQ(tables["TRADE"].size(), 667u);
    EXPECT_TRUE(tables == book) << "the tables differ from the book";
    trading->unsubscribeMessageListener(applier.get());
}

} // namespace
} // namespace ztg::sim::testing
