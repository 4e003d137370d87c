#pragma once
// The control messages of a connection (frames of FrameKind::Control), shared with the
// server side. Each is a field group whose field "t" names it; the tags below carry the
// rest. Texts in lists are groups of "n" (name) and "v" (value).
//
//   client                                   server
//   hello {agent app addr term srv user}  ->
//                                         <- station {ok text props sessions salt iter nonce}
//   login {mode user proof|password|token
//          cnonce sess sub pinproof|pin
//          extra tkr sid jproof excl}     ->
//                                         <- loginok {sid rkey jkey ssig kind uid tok
//                                                     sprops cprops extra comp}
//                                         <- loginreject {text code}
//   resume {sid rkey excl}                ->
//                                         <- resumed {}   or   closed {text nonce}
//   ping {id} <-> pong {id}  (either side)
//   exclude {mask}  logout {}             ->
//                                         <- status {code text}  (the server ends it)
// Login modes: "proof" (SCRAM-SHA-256, see ScramProof.h: proof and pinproof are the
// client's proofs, ssig the server's signature; the default), "plain" (password in
// the frame: only over TLS or loopback), "token" (single-sign-on token), "join" (a
// companion connection joining session sid: jproof proves the session's join key, a
// random secret of the login given only over the login's own connection in jkey).
namespace ztg::transport::protocol {

// Control message names (field kType).
inline constexpr const char *kHello = "hello";
inline constexpr const char *kStation = "station";
inline constexpr const char *kLogin = "login";
inline constexpr const char *kLoginOk = "loginok";
inline constexpr const char *kLoginReject = "loginreject";
inline constexpr const char *kResume = "resume";
inline constexpr const char *kResumed = "resumed";
inline constexpr const char *kSessionClosed = "closed";
inline constexpr const char *kPing = "ping";
inline constexpr const char *kPong = "pong";
inline constexpr const char *kExclude = "exclude";
inline constexpr const char *kLogout = "logout";
inline constexpr const char *kStatus = "status";

// Field tags.
inline constexpr const char *kType = "t";
inline constexpr const char *kAgent = "agent";
inline constexpr const char *kApplication = "app";
inline constexpr const char *kClientAddress = "addr";
inline constexpr const char *kTerminal = "term";
inline constexpr const char *kServerName = "srv";
inline constexpr const char *kUser = "user";
inline constexpr const char *kOk = "ok";
inline constexpr const char *kText = "text";
inline constexpr const char *kCode = "code";
inline constexpr const char *kProperties = "props";
inline constexpr const char *kSessions = "sessions";
inline constexpr const char *kSalt = "salt";
inline constexpr const char *kIterations = "iter";
inline constexpr const char *kNonce = "nonce";
inline constexpr const char *kMode = "mode";
inline constexpr const char *kProof = "proof";
inline constexpr const char *kPassword = "password";
inline constexpr const char *kToken = "token";
inline constexpr const char *kClientNonce = "cnonce";
inline constexpr const char *kTradingSessionId = "sess";
inline constexpr const char *kTradingSubId = "sub";
inline constexpr const char *kPinProof = "pinproof";
inline constexpr const char *kPin = "pin";
inline constexpr const char *kExtra = "extra";
inline constexpr const char *kTokenKeyRequired = "tkr";
inline constexpr const char *kSessionId = "sid";
inline constexpr const char *kExcludedChannels = "excl";
inline constexpr const char *kResumeKey = "rkey";
inline constexpr const char *kJoinKey = "jkey";
inline constexpr const char *kJoinProof = "jproof";
inline constexpr const char *kServerSignature = "ssig";
inline constexpr const char *kUserKind = "kind";
inline constexpr const char *kUserId = "uid";
inline constexpr const char *kTokenSupported = "tok";
inline constexpr const char *kSessionProperties = "sprops";
inline constexpr const char *kConnectionProperties = "cprops";
inline constexpr const char *kCompanions = "comp";
inline constexpr const char *kId = "id";
inline constexpr const char *kMask = "mask";
inline constexpr const char *kName = "n";
inline constexpr const char *kValue = "v";
// Trading-session descriptor groups.
inline constexpr const char *kDescId = "id";
inline constexpr const char *kDescSubId = "sub";
inline constexpr const char *kDescName = "name";
inline constexpr const char *kDescDescription = "desc";
inline constexpr const char *kDescPin = "pin";

// Login modes.
inline constexpr const char *kModeProof = "proof";
inline constexpr const char *kModePlain = "plain";
inline constexpr const char *kModeToken = "token";
inline constexpr const char *kModeJoin = "join";

// Companion servers offered at login (bit flags of kCompanions).
inline constexpr int kCompanionPrice = 1;
inline constexpr int kCompanionChart = 2;

// Server names of companion and terminal connections.
inline constexpr const char *kPriceServer = "PriceServer";
inline constexpr const char *kChartServer = "ChartServer";

// Status codes the server sends before it ends a session (kCode of kStatus).
inline constexpr const char *kStatusExpired = "expired";
inline constexpr const char *kStatusShutdown = "shutdown";
inline constexpr const char *kStatusForcedRelogin = "forced_relogin";

// The purpose mixed into a companion's join proof.
inline constexpr const char *kProofPurposeJoin = "join";

// The join key's random bytes (128 bits or more).
inline constexpr unsigned kJoinKeyBytes = 32;

} // namespace ztg::transport::protocol
