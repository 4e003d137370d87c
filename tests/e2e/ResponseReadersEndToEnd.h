#pragma once
// End-to-end fixture of the response readers: a host logged in to the simulated server
// with its sample data, whose listener keeps every answer and push, and the session's
// reader factory over a table manager holding the server's instruments.
#include "IZTGTablesUpdatesReader.h"
#include "MailTextWrapping.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "records/ColumnCollectionRegistry.h"
#include "records/ReaderFactoryFixture.h"
#include "records/instruments/InstrumentsParser.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {

/// Keeps every answer by request id and every push, for the test to read them.
class ResponseKeeper final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        keep([&] { m_answers[requestId] = Ref<IZTGResponse>::share(response); });
    }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        keep([&] { m_failures[requestId] = error; });
    }
    void onTablesUpdates(IZTGResponse *response) override
    {
        keep([&] { m_pushes.push_back(Ref<IZTGResponse>::share(response)); });
    }

    /// The answer to the request, once it came (at most 10 s).
    Ref<IZTGResponse> answerTo(const std::string &requestId)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10),
                           [&] { return m_answers.count(requestId) || m_failures.count(requestId); });
        const auto found = m_answers.find(requestId);
        return found == m_answers.end() ? nullptr : found->second;
    }
    /// Why the request failed; "" when it did not (yet).
    std::string failureOf(const std::string &requestId)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_failures.find(requestId);
        return found == m_failures.end() ? "" : found->second;
    }
    /// The first push of that type, once it came (at most 10 s).
    Ref<IZTGResponse> pushOfType(ZTGResponseType type)
    {
        std::unique_lock lock(m_mutex);
        Ref<IZTGResponse> found;
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Ref<IZTGResponse> &push : m_pushes)
                if (push->getType() == type)
                    found = push;
            return found != nullptr;
        });
        return found;
    }
    /// The first push whose text begins with prefix, once it came (at most 10 s).
    Ref<IZTGResponse> pushStartingWith(const std::string &prefix)
    {
        std::unique_lock lock(m_mutex);
        Ref<IZTGResponse> found;
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Ref<IZTGResponse> &push : m_pushes)
                if (dynamic_cast<Response &>(*push).getData().rfind(prefix, 0) == 0)
                    found = push;
            return found != nullptr;
        });
        return found;
    }

private:
    template <class Change>
    void keep(Change &&change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Ref<IZTGResponse>> m_answers;
    std::map<std::string, std::string> m_failures;
    std::vector<Ref<IZTGResponse>> m_pushes;
};

inline constexpr const char *kMailBody = "<p>Margin call</p>";

class ResponseReadersEndToEnd : public SampleDataEndToEnd
{
protected:
    void SetUp() override
    {
        SampleDataEndToEnd::SetUp();
        server->clearRules();
        answerCommand("8", "ORDER", {{0, "O1"}, {2, "R1"}, {10, "1001"}});
        answerCommand("46", "ORDER", {{0, "O2"}, {10, "1001"}});
        answerCommand("10", "TRADE", {{0, "T1"}, {1, "1001"}});
        answerCommand("67", "CLSDTRADE", {{0, "C1"}});
        answerCommand("7", "MAIL", {{0, "M1"}, {7, sim::wrapMailText(kMailBody, {true, true, true})}});
        std::string instruments;
        server->changeData([&](sim::SimData &data) { instruments = sim::instrumentsResultSet(data); });
        parseInstrumentsResponse(makeRef<Response>("", GetOffers, instruments.c_str()).get(), manager->instruments);

        session->subscribeResponse(keeper.get());
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected));
        readers = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
        ASSERT_TRUE(readers);
        // The login's own table manager is not there yet: one holding the server's
        // instruments stands in for it.
        manager->session = session.get();
        dynamic_cast<ResponseReaderFactory &>(*readers).setTablesManager(manager.get());
    }

    void TearDown() override
    {
        if (readers)
            dynamic_cast<ResponseReaderFactory &>(*readers).setTablesManager(nullptr);
        readers.reset();
        session->unsubscribeResponse(keeper.get());
        SampleDataEndToEnd::TearDown();
    }

    void answerCommand(const std::string &code, const std::string &table, const std::map<int, std::string> &row)
    {
        answerCommand(code, "0;" + table + ";\n" + sim::buildResultRow(table, row) + "\n");
    }
    /// A QEL request of that command code gets text as its answer.
    void answerCommand(const std::string &code, const std::string &text)
    {
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        rule.commandCode = code;
        rule.answer = [text](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, text); };
        server->addRule(std::move(rule));
    }

    /// Sends the request and gives its answer.
    Ref<IZTGResponse> answerOf(IZTGRequest *created)
    {
        const Ref<IZTGRequest> request = Ref<IZTGRequest>::adopt(created);
        if (!request)
            return nullptr;
        const std::string id = request->getRequestID();
        session->sendRequest(request.get());
        const Ref<IZTGResponse> answer = keeper->answerTo(id);
        EXPECT_EQ(keeper->failureOf(id), "") << id;
        return answer;
    }
    Ref<IZTGResponse> refresh(ZTGTableType table)
    {
        const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
        return answerOf(requests->createRefreshTableRequest(table));
    }

    template <class Reader>
    static void expectTableReader(Reader *created, ZTGTableType type, const char *firstId)
    {
        const Ref<Reader> reader = Ref<Reader>::adopt(created);
        ASSERT_TRUE(reader) << type;
        EXPECT_EQ(reader->getType(), type);
        EXPECT_EQ(Ref<IZTGTableColumnCollection>::adopt(reader->getColumns()).get(),
                  ColumnCollectionRegistry::instance().getBaseRowColumns(type));
        ASSERT_GE(reader->size(), 1) << type;
        EXPECT_STREQ(static_cast<const char *>(reader->getCell(0, 0)), firstId) << type;
    }

    Ref<ResponseKeeper> keeper = makeRef<ResponseKeeper>();
    Ref<InstrumentsManager> manager = makeRef<InstrumentsManager>();
    Ref<IZTGResponseReaderFactory> readers;
};
} // namespace ztg::test
