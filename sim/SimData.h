#pragma once
// What the simulated trading server knows: its login properties and version, the trading
// sessions it offers, its accounts, the results it sends with a login (by command code),
// its instruments and offers, and the session and connection properties it gives at
// login, and what it answers and pushes by itself (rules and timed pushes, the very rules
// tests add in code). Loaded from a small text file (see data/sample.sim for the format)
// or built in code by tests. Accounts hold no password: only the salted key derived from it (and from
// each PIN), as a real server would.
#include "SimRule.h"
#include "transport/LoginProof.h"
#include "transport/ScramProof.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ztg::sim {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct SimTradingSession
{
    std::string id;     // sent with requests (FLDTAG_TRADINGSESSIONID)
    std::string subId;  // what the host chooses by
    std::string name;
    std::string description;
    bool pinRequired = false;
};

struct SimAccount
{
    std::string user;
    std::string salt;        // hex
    int iterations = transport::kMinProofIterations;
    transport::ScramKeys keys; // of the password (see transport/ScramProof.h)
    std::map<std::string, transport::ScramKeys> pinKeys; // trading-session name -> keys of its PIN
    int userId = 0;
    int userKind = 20;
    std::vector<std::string> tradingSessions;   // names, in the order offered
    bool tokens = true;                          // single-sign-on tokens offered
    std::set<std::string> withheldExtra;         // login results this account does not get
    TextPairs propertyOverrides;                 // system properties with this account's values
    double balance = 50000;                      // of its trading account (AccountID = userId)
    int amountLimit = 0;                         // the largest amount of one order; 0: none
    int baseUnitSize = 1000;                     // the smallest amount of one order
    double m2mEquity = 0;                        // the equity at the day's start; 0: not sent
    std::string maintenanceType;                 // "Y": hedged amounts are margined; empty: not sent
    double hedgeMarginPct = 0;                   // the share of a hedged amount margined; 0: not sent
    std::string leverageProfileId;               // the key of its margin data; empty: not sent
    std::string tradingProfile;                  // its account trading profile (ATPID)
    std::vector<std::string> moreAccountIds;     // further accounts of its login, each like its own
};

/// A QEL text pushed every everyMs milliseconds to the logged-in connections of target.
struct SimTimedPush
{
    std::string name;
    int everyMs = 1000;
    std::string qelText;
    SimTarget target = SimTarget::trading();
};

/// A named record of fields (an instrument or an offer).
struct SimRecord
{
    std::string name;
    TextPairs fields;
};

/// The bars a price-history request for one instrument gets, oldest first, each a row of
/// the answer's result set (date;BidOpen;BidClose;BidHigh;BidLow;AskOpen;AskClose;AskHigh;
/// AskLow;Volume); newestFirst sends them the other way round.
struct SimPriceHistory
{
    std::vector<std::string> bars;
    bool newestFirst = false;
    std::string lastMinute; // a UTC timestamp text (YYYYMMDD-HH:MM:SS)
    int lastMinuteVolume = 0;
};

/// What a price-feed or chart server ("PriceServer", "ChartServer") does differently from
/// the trading server, so that a test hits one connection kind alone.
struct SimServerKind
{
    bool refuseStation = false;        // its station descriptor is refused
    int loginDelayMs = 0;              // its login answer comes late
    int refuseLogins = 0;              // the next logins refused, then accepted
    std::optional<TextPairs> sessionProperties;    // instead of the trading server's
    std::optional<TextPairs> connectionProperties; // instead of the trading server's
};

struct SimData
{
    std::string version = "1.6.5";
    bool stationAvailable = true;      // false: the station descriptor is refused
    std::string stationRefusal = "The station is not available.";
    TextPairs loginProperties;         // besides "version"
    TextPairs sessionProperties;       // for example TransportProvider
    TextPairs connectionProperties;    // for example local-subscription
    bool priceCompanion = true;        // a price server for createPriceSession
    bool chartCompanion = true;        // a chart server for createChartSession
    std::map<std::string, SimServerKind> serverKinds;         // by server name
    std::map<std::string, SimTradingSession> tradingSessions; // by name
    std::map<std::string, SimAccount> accounts;               // by user
    std::map<std::string, std::string> extraLoginData;        // command code -> result text
    /// The system properties of the generated login results (server's
    /// "system_property.NAME = value"); see SimLoginResults.h.
    TextPairs systemProperties = defaultSystemProperties();
    std::vector<SimRecord> instruments;
    std::vector<SimRecord> offers;
    std::map<std::string, SimPriceHistory> priceHistories; // by instrument name
    /// The open trades at start, named by TradeID: account, offer, buy_sell, amount,
    /// open_rate, open_time.
    std::vector<SimRecord> trades;
    /// The working stop and limit orders of those trades at start, named by OrderID (a
    /// number): trade and type ("S" or "L"), rate; the order takes its account, offer,
    /// side and amount from the trade.
    std::vector<SimRecord> orders;
    std::uint64_t seed = 1;           // of the price ticker's walk
    std::string bookTime;             // MMDDYYYYHHMMSS: the book's clock starts there and
                                      // moves a second per tick; empty: the real clock
    std::vector<SimRule> rules;           // added to the server's rules when it is made
    std::vector<SimTimedPush> timedPushes; // started with the server

    /// What a server built in code says: the account currency, the unchanged-field
    /// marker, the markup flags and the server's time zone.
    static TextPairs defaultSystemProperties();

    /// Reads the text format; throws std::runtime_error naming the line of a mistake.
    static SimData parse(const std::string &text);
    static SimData load(const std::string &path);

    /// An account with a new random salt and the keys of the given password and PINs.
    SimAccount &addAccount(const std::string &user, const std::string &password, int userId,
                           std::vector<std::string> tradingSessions,
                           const std::map<std::string, std::string> &pins = {});
    SimTradingSession &addTradingSession(const std::string &name, const std::string &id,
                                         const std::string &subId, bool pinRequired);
};

/// The directory of the sample data shipped with the simulator.
std::string sampleDataDirectory();

} // namespace ztg::sim
