// Logins over TLS: the server is verified against the CA file set with setCAInfo, and a
// server whose certificate does not name the host is refused.
#include "TransportTestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>

namespace ztg::transport::testing {
namespace {

/// A self-signed certificate for "localhost" and its key, written to a temporary folder.
struct SelfSignedCertificate
{
    // Members are initialised in the order they are declared, so folder has to stay ahead of
    // certificate and key, which are built from it. The process id keeps test programs that run
    // side by side apart, and the random number separates objects within one process.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("ztg-tls-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::string certificate = (folder / "cert.pem").string();
    std::string key = (folder / "key.pem").string();

    // Makes a P-256 key, fills in a certificate for it, signs the certificate with that same key
    // and writes both as PEM, so the paths are ready to use once construction ends.
    SelfSignedCertificate()
    {
        std::filesystem::create_directories(folder);
        EVP_PKEY *pkey = EVP_EC_gen("P-256");
        X509 *x509 = X509_new();
        // The X.509 version field counts from zero, so 2 means version 3, the version that may
        // carry the extensions added below.
        X509_set_version(x509, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
        // Offsets are in seconds from now: valid since a minute ago, for one more hour. The early
        // start keeps a small clock difference from making the certificate not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(x509), -60);
        X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
        X509_set_pubkey(x509, pkey);
        // This pointer belongs to x509, so the entry lands directly in the certificate and name is
        // not freed here.
        X509_NAME *name = X509_get_subject_name(x509);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1,
                                   -1, 0);
        // Issuer equal to subject is what makes the certificate its own CA.
        X509_set_issuer_name(x509, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
        // The alternative name is what the host check compares with, and CA:TRUE lets the same
        // file act as the trusted CA.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            // X509_add_ext stores a copy, so the loop still owns extension and frees it.
            X509_add_ext(x509, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // The signature covers every field set above, so signing has to come last.
        X509_sign(x509, pkey, EVP_sha256());
        FILE *file = std::fopen(certificate.c_str(), "w");
        PEM_write_X509(file, x509);
        std::fclose(file);
        file = std::fopen(key.c_str(), "w");
        // No cipher and no passphrase: the key is written unencrypted, so it can be loaded without
        // a prompt.
        PEM_write_PrivateKey(file, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(file);
        X509_free(x509);
        EVP_PKEY_free(pkey);
    }

    ~SelfSignedCertificate() { std::filesystem::remove_all(folder); }
};

class TlsLoginTest : public SimulatedServerTest
{
protected:
    void SetUp() override
    {
        SimulatedServerTest::SetUp();
        sim::SimData data;
        data.addTradingSession("demo", "ZELQ", "Demo", false);
        data.addAccount("alice", kAlicePassword, 1001, {"demo"});
        sim::SimServer::Options options;
        options.tlsCertificateFile = certificate.certificate;
        options.tlsKeyFile = certificate.key;
        tlsServer = std::make_unique<sim::SimServer>(std::move(data), options);
        port = std::to_string(tlsServer->start());
    }

    // The base closes the sessions and ends the connection threads first, while the TLS server
    // they talk to still exists. The CA setting is static and would otherwise outlast the test
    // that made it.
    void TearDown() override
    {
        SimulatedServerTest::TearDown();
        tlsServer.reset();
        ConnectionManagerEx::setCAInfo("");
    }

    // The host is a parameter so that one server can be reached under a name the certificate holds
    // and under one it does not. The session goes into sessions, which the base's TearDown closes
    // and releases.
    IUserSession *connectTo(const std::string &host)
    {
        IUserSession *session = ConnectionManagerEx::createUserSession(("tls://" + host + ":" + port).c_str(), "Demo",
                                                                       "alice", kAlicePassword, "ztg-tests");
        sessions.push_back(session);
        return session;
    }

    SelfSignedCertificate certificate;
    std::unique_ptr<sim::SimServer> tlsServer;
    std::string port;
};

TEST_F(TlsLoginTest, ServerVerifiedWithTheCaFileLogsIn)
{
    ConnectionManagerEx::setCAInfo(certificate.certificate.c_str());
    ConnectionManagerEx::setDoNotHashPassword(true); // allowed: the link is encrypted
    IUserSession *session = connectTo("localhost");
    ASSERT_TRUE(session->loadStationDescriptor());
    ASSERT_TRUE(session->open("EXTRA=3"));
    EXPECT_EQ(tlsServer->connections().at(0).loginMode, "plain");
}

TEST_F(TlsLoginTest, ServerNotSignedByAKnownCaOrNotNamingTheHostIsRefused)
{
    {
        // The inner block ends this capture before the next begins, because its destructor
        // switches off the debug log they would share.
        const TransportLogCapture log;
        EXPECT_FALSE(connectTo("localhost")->loadStationDescriptor()); // the system store does not know it
        EXPECT_NE(log.text().find("certificate verify failed"), std::string::npos) << log.text();
    }
    // From here the issuer is known, so the host name is the only thing left to fail.
    ConnectionManagerEx::setCAInfo(certificate.certificate.c_str());
    const TransportLogCapture log;
    EXPECT_FALSE(connectTo("127.0.0.1")->loadStationDescriptor()); // the certificate names localhost only
    EXPECT_NE(log.text().find("certificate verify failed"), std::string::npos) << log.text();
}

} // namespace
} // namespace ztg::transport::testing
