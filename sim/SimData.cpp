/*
 * Turns a line-based text into a SimData and offers helpers that build accounts and trading
 * sessions in code. SimData::load hands the file's text to parse, which feeds a Parser line by
 * line; a section header selects or creates a record and the entries below it fill that record, so
 * the order of lines matters. A mistake ends the whole parse with an exception, and checks that
 * span sections run after the last line.
 */
#include "SimData.h"

#include "SimMessages.h"

#include "transport/LoginProof.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace ztg::sim {
namespace {

// Strips the carriage return too, so a text with CRLF line ends parses like one with LF. A blank
// text gives an empty string.
std::string trim(const std::string &text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Splits at commas, trims each item and drops blank ones: "a, ,b" gives "a" and "b". Order and
// duplicates are kept.
std::vector<std::string> list(const std::string &text)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (!trim(item).empty())
            items.push_back(trim(item));
    return items;
}

/// "\n" and "\\" in values stand for a line break and a backslash.
std::string unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after a backslash is consumed with it, so an escaped backslash followed by
        // n does not become a line break. Other escaped characters lose their backslash, and a
        // lone one at the very end is copied.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool yes(const std::string &value) { return value == "yes" || value == "true" || value == "1"; }

/// The whole value as a T (int or double); a mistake names its line.
template <class T>
T numberOf(const std::string &value, int line)
{
    try {
        // used is the count of characters converted; comparing it with the length refuses trailing
        // text. "12ms" as int converts 2 of 4 characters and is refused, and so is "1.5". Empty or
        // out-of-range values make the conversion throw, and the catch leads them to the same
        // error.
        size_t used = 0;
        const T n = std::is_same_v<T, int> ? T(std::stoi(value, &used)) : T(std::stod(value, &used));
        if (used == value.size())
            return n;
    } catch (const std::exception &) {
    }
    throw std::runtime_error("line " + std::to_string(line) + ": '" + value + "' is not a number");
}

int number(const std::string &value, int line) { return numberOf<int>(value, line); }

// Remembers the open section between calls of line, so one Parser serves one text from its first
// line to its last. It writes straight into the SimData it refers to, which must outlive it.
class Parser
{
public:
    explicit Parser(SimData &data) : m_data(data) {}

    void line(const std::string &raw, int number)
    {
        m_line = number;
        const std::string text = trim(raw);
        if (text.empty() || text[0] == '#')
            return;
        if (text.front() == '[') {
            section(text);
            return;
        }
        // Only the first equals sign splits, so "qel = a=b" has the value "a=b".
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            fail("expected 'name = value'");
        // Trimming comes before unescaping, so a line break or tab written as an escape at either
        // end of a value survives.
        entry(trim(text.substr(0, equals)), unescape(trim(text.substr(equals + 1))));
    }

private:
    [[noreturn]] void fail(const std::string &what)
    {
        throw std::runtime_error("line " + std::to_string(m_line) + ": " + what);
    }

    void section(const std::string &text)
    {
        if (text.back() != ']')
            fail("unclosed section header");
        const std::string inner = trim(text.substr(1, text.size() - 2));
        // The kind ends at the first space and the rest is the name, which may hold spaces itself:
        // "[offer A B]" gives "offer" and "A B".
        const size_t space = inner.find(' ');
        m_kind = inner.substr(0, space);
        m_name = space == std::string::npos ? "" : trim(inner.substr(space + 1));
        // Trading sessions and accounts live in maps, so a second header with the same name
        // reopens the same entry. Instruments, offers, trades, rules and pushes are appended, so a
        // repeated name makes another record.
        if (m_kind == "trading_session")
            m_data.tradingSessions[m_name].name = m_name;
        else if (m_kind == "account")
            m_data.accounts[m_name].user = m_name;
        else if (m_kind == "instrument")
            m_data.instruments.push_back({m_name, {}});
        else if (m_kind == "offer")
            m_data.offers.push_back({m_name, {}});
        else if (m_kind == "trade")
            m_data.trades.push_back({m_name, {}});
        else if (m_kind == "rule")
            m_data.rules.emplace_back();
        else if (m_kind == "push")
            m_data.timedPushes.emplace_back().name = m_name;
        else if (m_kind != "server" && m_kind != "extra")
            fail("unknown section '" + m_kind + "'");
        // This also covers rules, whose name is required but not stored. The record made above
        // does not matter then, as the exception discards the whole SimData.
        if (m_kind != "server" && m_name.empty())
            fail("section '" + m_kind + "' needs a name");
    }

    // The calls of back() rely on section having appended the record when its header was read.
    // Fields of instruments, offers and trades are stored in file order without a check of their
    // names. An entry before the first header has an empty kind and ends in fail.
    void entry(const std::string &key, const std::string &value)
    {
        if (m_kind == "server")
            server(key, value);
        else if (m_kind == "trading_session")
            tradingSession(m_data.tradingSessions[m_name], key, value);
        else if (m_kind == "account")
            account(m_data.accounts[m_name], key, value);
        else if (m_kind == "extra" && key == "text")
            m_data.extraLoginData[m_name] = value;
        else if (m_kind == "instrument")
            m_data.instruments.back().fields.emplace_back(key, value);
        else if (m_kind == "offer")
            m_data.offers.back().fields.emplace_back(key, value);
        else if (m_kind == "trade")
            m_data.trades.back().fields.emplace_back(key, value);
        else if (m_kind == "rule")
            rule(m_data.rules.back(), key, value);
        else if (m_kind == "push")
            timedPush(m_data.timedPushes.back(), key, value);
        else
            fail("'" + key + "' outside a known section");
    }

    void server(const std::string &key, const std::string &value)
    {
        // Takes the setting if its key starts with prefix, storing the rest of the key as the
        // name. The result steers the chain below: the first taker stops it, and fail runs when
        // none took the key.
        auto prefixed = [&](const char *prefix, TextPairs &into) {
            const std::string p(prefix);
            if (key.rfind(p, 0) != 0)
                return false;
            into.emplace_back(key.substr(p.size()), value);
            return true;
        };
        if (key == "version")
            m_data.version = value;
        else if (key == "station")
            m_data.stationAvailable = value != "refused";
        else if (key == "price_server")
            m_data.priceCompanion = yes(value);
        else if (key == "chart_server")
            m_data.chartCompanion = yes(value);
        else if (key == "seed")
            m_data.seed = static_cast<std::uint64_t>(number(value, m_line));
        else if (key == "book_time")
            m_data.bookTime = value;
        else if (!prefixed("login_property.", m_data.loginProperties) &&
                 !prefixed("session_property.", m_data.sessionProperties) &&
                 !prefixed("connection_property.", m_data.connectionProperties) &&
                 !setSystemProperty(key, value))
            fail("unknown server setting '" + key + "'");
    }

    /// "system_property.NAME": the file's first one replaces the built-in list.
    bool setSystemProperty(const std::string &key, const std::string &value)
    {
        const std::string prefix = "system_property.";
        if (key.rfind(prefix, 0) != 0)
            return false;
        // The flag makes the clearing happen once. Without it each property would wipe the one
        // before; with it, two such lines leave a list of exactly those two, even from different
        // server sections.
        if (!m_ownProperties)
            m_data.systemProperties.clear();
        m_ownProperties = true;
        m_data.systemProperties.emplace_back(key.substr(prefix.size()), value);
        return true;
    }

    void tradingSession(SimTradingSession &session, const std::string &key, const std::string &value)
    {
        if (key == "id")
            session.id = value;
        else if (key == "sub_id")
            session.subId = value;
        else if (key == "title")
            session.name = value;
        else if (key == "description")
            session.description = value;
        else if (key == "pin")
            session.pinRequired = yes(value);
        else
            fail("unknown trading-session setting '" + key + "'");
    }

    // The keys come ready derived, so salt, iterations and keys may stand in any order. A PIN
    // key's setting ends in the trading session's name: its prefix has 15 characters, so
    // "pin_stored_key.Main" fills pinKeys["Main"]. withhold adds to the codes of earlier lines,
    // while trading_sessions replaces the list.
    void account(SimAccount &account, const std::string &key, const std::string &value)
    {
        if (key == "salt")
            account.salt = value;
        else if (key == "iterations")
            account.iterations = number(value, m_line);
        else if (key == "stored_key")
            account.keys.storedKey = value;
        else if (key == "server_key")
            account.keys.serverKey = value;
        else if (key.rfind("pin_stored_key.", 0) == 0)
            account.pinKeys[key.substr(15)].storedKey = value;
        else if (key.rfind("pin_server_key.", 0) == 0)
            account.pinKeys[key.substr(15)].serverKey = value;
        else if (key == "user_id")
            account.userId = number(value, m_line);
        else if (key == "user_kind")
            account.userKind = number(value, m_line);
        else if (key == "trading_sessions")
            account.tradingSessions = list(value);
        else if (key == "tokens")
            account.tokens = yes(value);
        else if (key == "balance")
            account.balance = numberOf<double>(value, m_line);
        else if (key == "amount_limit")
            account.amountLimit = number(value, m_line);
        else if (key == "base_unit_size")
            account.baseUnitSize = number(value, m_line);
        else if (key == "m2m_equity")
            account.m2mEquity = numberOf<double>(value, m_line);
        else if (key == "maintenance_type")
            account.maintenanceType = value;
        else if (key == "hedge_margin_pct")
            account.hedgeMarginPct = numberOf<double>(value, m_line);
        else if (key == "leverage_profile")
            account.leverageProfileId = value;
        else if (key == "trading_profile")
            account.tradingProfile = value;
        else if (key.rfind("property.", 0) == 0)
            account.propertyOverrides.emplace_back(key.substr(9), value);
        else if (key == "withhold")
            for (const std::string &code : list(value))
                account.withheldExtra.insert(code);
        else
            fail("unknown account setting '" + key + "'");
    }

    // A rule matches by message type, request id and command code, and answers with a QEL
    // response, a reject or nothing at all.
    void rule(SimRule &rule, const std::string &key, const std::string &value)
    {
        if (key == "type")
            rule.messageType = value;
        else if (key == "request_id")
            rule.requestId = value;
        else if (key == "command")
            rule.commandCode = value;
        else if (key == "answer") {
            // Each answer or reject line sets the action anew, so the last one counts. The lambda
            // holds its own copy of value because it runs after the parse, and it takes the
            // request id from the request being answered.
            rule.action = SimRule::Action::Answer;
            rule.answer = [value](const SimRequest &request) { return qelResponse(request.requestId, value); };
        } else if (key == "reject") {
            rule.action = SimRule::Action::Reject;
            rule.rejectText = value;
        } else if (key == "silence" && yes(value))
            rule.action = SimRule::Action::Ignore;
        else if (key == "delay_ms")
            rule.delayMs = number(value, m_line);
        else if (key == "copies")
            rule.copies = number(value, m_line);
        else if (key == "uses")
            rule.uses = number(value, m_line);
        else
            fail("unknown rule setting '" + key + "'");
    }

    void timedPush(SimTimedPush &push, const std::string &key, const std::string &value)
    {
        if (key == "every_ms") {
            push.everyMs = number(value, m_line);
            if (push.everyMs <= 0)
                fail("every_ms must be positive");
        } else if (key == "qel")
            push.qelText = value;
        else if (key == "to")
            push.target = target(value);
        else
            fail("unknown push setting '" + key + "'");
    }

    SimTarget target(const std::string &value)
    {
        if (value == "trading")
            return SimTarget::trading();
        if (value == "price")
            return SimTarget::price();
        if (value == "chart")
            return SimTarget::chart();
        if (value == "all")
            return SimTarget::all();
        fail("unknown push target '" + value + "'");
    }

    SimData &m_data;
    std::string m_kind;
    std::string m_name;
    int m_line = 0;
    bool m_ownProperties = false;
};

} // namespace

// Several settings appear in two forms that have to agree, such as CALC_HIGH_BY "ASK" beside
// CalcHiByBid "N". Change both together.
TextPairs SimData::defaultSystemProperties()
{
    return {{"BASE_CRNCY", "USD"},        {"AccountCurrency", "USD"},      {"BASE_CRNCY_PRECISION", "2"},
            {"BaseCurrencyPrecision", "2"}, {"BASE_UNIT_SIZE", "1000"},     {"NON_CHANGED_VALUE", "!="},
            {"CALC_LOW_BY", "BID"},       {"CalcLowByBid", "Y"},           {"CALC_HIGH_BY", "ASK"},
            {"CalcHiByBid", "N"},         {"BASE_TIME_ZONE", "UTC"},       {"MARKET_OPEN", "Y"}};
}

SimData SimData::parse(const std::string &text)
{
    SimData data;
    Parser parser(data);
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line))
        parser.line(line, ++number);
    // These checks wait for the whole text because sections and settings may come in any order: an
    // account may name a trading session whose section follows later. Their errors carry no line
    // number.
    for (const SimRule &rule : data.rules)
        if (!rule.answer && rule.action == SimRule::Action::Answer)
            throw std::runtime_error("a rule needs one of answer, reject or silence");
    // The login code looks these names up with at(), which throws on a missing one; this check
    // rules that out for parsed data. Data built in code does not pass through it.
    for (const auto &[user, account] : data.accounts)
        for (const std::string &session : account.tradingSessions)
            if (!data.tradingSessions.count(session))
                throw std::runtime_error("account '" + user + "' names the unknown trading session '" +
                                         session + "'");
    return data;
}

SimData SimData::load(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

SimAccount &SimData::addAccount(const std::string &user, const std::string &password, int userId,
                                std::vector<std::string> sessions, const std::map<std::string, std::string> &pins)
{
    // An existing user is updated in place: salt and password keys are renewed, while settings not
    // assigned here keep their values.
    SimAccount &account = accounts[user];
    account.user = user;
    account.salt = transport::randomHex(16);
    account.iterations = transport::kMinProofIterations; // the least a client accepts
    account.keys = transport::deriveScramKeys(password, account.salt, account.iterations);
    account.userId = userId;
    account.tradingSessions = std::move(sessions);
    // PIN keys share the account's salt and iterations, because the login check computes with
    // those for password and PIN alike. The map key is the session's name, not its sub id.
    for (const auto &[session, pin] : pins)
        account.pinKeys[session] = transport::deriveScramKeys(pin, account.salt, account.iterations);
    return account;
}

SimTradingSession &SimData::addTradingSession(const std::string &name, const std::string &id,
                                              const std::string &subId, bool pinRequired)
{
    SimTradingSession &session = tradingSessions[name];
    session.name = name;
    session.id = id;
    session.subId = subId;
    session.description = name + " trading session";
    session.pinRequired = pinRequired;
    return session;
}

// The path is fixed at build time by a macro.
std::string sampleDataDirectory() { return ZTG_SIM_DATA_DIR; }

} // namespace ztg::sim
