// The SCRAM-SHA-256 exchange of the login: the RFC 7677 example, what a server that holds
// only the stored keys can and cannot do, and the login's mutual proof end to end.
#include "TransportTestSupport.h"

#include "transport/GenericException.h"
#include "transport/ScramProof.h"

namespace ztg::transport::testing {
namespace {

// RFC 7677, section 3.
constexpr const char *kUser = "user";
constexpr const char *kPassword = "pencil";
constexpr const char *kClientNonce = "rOprNGfwEbeRWgbNEkqO";
constexpr const char *kServerNonce = "%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
constexpr const char *kSaltHex = "5b6d99689d12358eeca04b141236fa81"; // W22ZaJ0SNY7soEsUEjb6gQ==
constexpr int kIterations = 4096;

TEST(ScramProofTest, ProofAndServerSignatureOfTheRfc7677Example)
{
    const std::string auth = scramAuthMessage(kUser, kClientNonce, kServerNonce, kSaltHex, kIterations);
    EXPECT_EQ(auth, "n=user,r=rOprNGfwEbeRWgbNEkqO,"
                    "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096,"
                    "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0");
    std::string serverSignature;
    const std::string proof = scramClientProof(kPassword, kSaltHex, kIterations, auth, &serverSignature);
    EXPECT_EQ(proof, "dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=");
    EXPECT_EQ(serverSignature, "6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=");

    const ScramKeys keys = deriveScramKeys(kPassword, kSaltHex, kIterations);
    EXPECT_TRUE(scramProofHolds(keys.storedKey, auth, proof));
    EXPECT_EQ(scramServerSignature(keys.serverKey, auth), serverSignature);
}

TEST(ScramProofTest, StoredKeysProveNothingAndOnlyTheRightProofHolds)
{
    const std::string auth = scramAuthMessage(kUser, kClientNonce, kServerNonce, kSaltHex, kIterations);
    const ScramKeys keys = deriveScramKeys(kPassword, kSaltHex, kIterations);
    const std::string otherAuth = scramAuthMessage(kUser, "other", kServerNonce, kSaltHex, kIterations);
    const std::string proof = scramClientProof(kPassword, kSaltHex, kIterations, auth);
    const std::string refused[] = {
        scramClientProof(keys.storedKey, kSaltHex, kIterations, auth), // the stolen table as a password
        scramClientProof(keys.serverKey, kSaltHex, kIterations, auth),
        scramClientProof("pencil2", kSaltHex, kIterations, auth),
        scramClientProof(kPassword, kSaltHex, kIterations, otherAuth), // a recorded proof, replayed
        "", "dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndV", "not base64 at all, not at all, not at all!!",
    };
    for (const std::string &candidate : refused)
        EXPECT_FALSE(scramProofHolds(keys.storedKey, auth, candidate)) << candidate;
    EXPECT_TRUE(scramProofHolds(keys.storedKey, auth, proof));
    EXPECT_EQ(scramAuthMessage("a=b,c", "x", "y", "00", 4096).rfind("n=a=3Db=2Cc,r=x,", 0), 0u);
}

using ScramLoginTest = SimulatedServerTest;

TEST_F(ScramLoginTest, ServerWithoutTheServerKeyIsRefusedByTheClient)
{
    server->changeData([](sim::SimData &data) {
        data.accounts["alice"].keys.serverKey = std::string(64, '0'); // a server that only stole StoredKey
    });
    IUserSession *session = connect("alice", kAlicePassword);
    ASSERT_TRUE(session->loadStationDescriptor());
    try {
        session->open("");
        FAIL() << "the login was accepted";
    } catch (const GenericException &refused) {
        EXPECT_STREQ(refused.what(), "The server did not prove that it knows the password.");
    }
    EXPECT_EQ(session->getSessionID(), nullptr);
}

TEST_F(ScramLoginTest, PinIsProvedWithItsOwnExchange)
{
    IUserSession *session = connect("bob", kBobPassword);
    ASSERT_TRUE(session->loadStationDescriptor());
    session->selectTradingSession(session->getTradingSessionDescs()[1]);
    ASSERT_TRUE(session->open((std::string("PIN=") + kBobPin).c_str()));
    EXPECT_FALSE(server->receivedBytesContain(kBobPin));
    EXPECT_FALSE(server->receivedBytesContain(kBobPassword));
}

} // namespace
} // namespace ztg::transport::testing
