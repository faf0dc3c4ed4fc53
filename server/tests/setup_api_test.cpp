// First-run setup against the real server: the first account becomes the administrator with its
// personal collection, and every malformed member is refused before anything is written.
#include <gtest/gtest.h>

#include <thread>

#include "api_client.h"
#include "suite_server.h"
#include "vault_crypto.h"

namespace coffermaster::server {
namespace {

using namespace coffermaster::testing;
using nlohmann::json;

// Each test gets its own server, so setup always starts out required. m_api can point into
// m_server because m_server is declared first and is therefore constructed before the pointer is
// taken.
class SetupApi : public ::testing::Test {
protected:
  SuiteServer m_server;
  ApiClient *m_api = &m_server.api;
};

TEST_F(SetupApi, FirstAccountBecomesAdministratorWithItsPersonalCollection) {
  const auto before = m_api->get("/setup/status");
  ASSERT_EQ(before.status, 200) << before;
  EXPECT_EQ(before.body["setup_required"], true);
  // Before any account exists, the status reports that setup is needed and announces the key
  // derivation parameters that clients must use.
  EXPECT_EQ(before.body["kdf_defaults"], minimumKdf());

  const TestIdentity alice = TestIdentity::create("Alice Admin", "alice@example.test", "correct horse battery");
  json bundle = alice.setupBundle();
  // The padded, mixed-case address must come back trimmed and lower-cased, as the assertion on the
  // account email below checks.
  bundle["email"] = "  Alice@Example.TEST ";
  const auto created = m_api->post("/setup", bundle);
  ASSERT_EQ(created.status, 201) << created;
  const json &account = created.body["account"];
  EXPECT_EQ(account["email"], "alice@example.test");
  EXPECT_EQ(account["role"], "admin");
  EXPECT_EQ(account["name"], "Alice Admin");
  EXPECT_EQ(account["public_key"], toBase64Url(alice.publicKey));
  EXPECT_EQ(account["kdf"], minimumKdf());
  // The encrypted private key is stored and returned exactly as the client sent it.
  EXPECT_EQ(account["encrypted_private_key"], bundle["encrypted_private_key"]);
  const std::string token = created.body["token"];

  const auto collections = m_api->get("/collections", token);
  ASSERT_EQ(collections.status, 200) << collections;
  ASSERT_EQ(collections.body["collections"].size(), 1u);
  const json &personal = collections.body["collections"][0];
  EXPECT_EQ(personal["id"], alice.personalCollectionId);
  EXPECT_EQ(personal["is_personal"], true);
  EXPECT_EQ(personal["key_version"], 1);
  EXPECT_EQ(personal["my_role"], "owner");
  // Unwrapping with Alice's own key pair yields the collection key she generated, so the server
  // kept the wrapped key intact.
  EXPECT_EQ(unwrapKey(personal["my_wrapped_key"], alice.publicKey, alice.privateKey), alice.personalCollectionKey);

  EXPECT_EQ(m_api->get("/setup/status").body["setup_required"], false);
  const TestIdentity bob = TestIdentity::create("Bob", "bob@example.test", "another password");
  const auto again = m_api->post("/setup", bob.setupBundle());
  // Once an account exists, any further setup is refused with 409, whoever sends it.
  EXPECT_EQ(again.status, 409) << again;
  EXPECT_EQ(again.code(), "setup_already_completed");
}

// Four clients race to post setup at the same moment. Exactly one gets 201 and every other answer
// carries setup_already_completed, so the server's check and create act as a single step.
TEST_F(SetupApi, OfConcurrentSetupsExactlyOneSucceeds) {
  std::vector<TestIdentity> people;
  for (int i = 0; i < 4; ++i) {
    people.push_back(TestIdentity::create("P" + std::to_string(i), "p" + std::to_string(i) + "@example.test", "pw"));
  }
  std::vector<ApiAnswer> answers(people.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < people.size(); ++i) {
    // The bundle is built on the main thread and captured by value, and each thread uses its own
    // ApiClient. Each thread writes only answers[i], so no lock is needed, and join happens before
    // any answer is read.
    threads.emplace_back([&, i, bundle = people[i].setupBundle()] {
      answers[i] = ApiClient(m_server.process.host(), m_server.process.port()).post("/setup", bundle);
    });
  }
  for (auto &thread : threads) thread.join();
  int created = 0;
  for (const auto &answer : answers) {
    if (answer.status == 201) {
      ++created;
    } else {
      EXPECT_EQ(answer.code(), "setup_already_completed") << answer;
    }
  }
  EXPECT_EQ(created, 1);
}

// One invalid variant of the setup bundle. spoil edits a copy of a valid bundle, field is the key
// expected under error.details, with a dotted path for nested members, and rule is the name of the
// first rule reported for it.
struct BundleFault {
  const char *name;
  std::function<void(json &)> spoil;
  const char *field;
  const char *rule;
};

// Gives gtest the case name to print instead of the raw bytes of the struct.
void PrintTo(const BundleFault &fault, std::ostream *out) { *out << fault.name; }

// Refused bundles write nothing, so one server serves every case.
class SetupValidation : public ::testing::TestWithParam<BundleFault> {
protected:
  // Created once before the first case and destroyed after the last.
  static void SetUpTestSuite() {
    s_server = std::make_unique<SuiteServer>();
    s_api = &s_server->api;
  }
  static void TearDownTestSuite() { s_server.reset(); }
  static inline std::unique_ptr<SuiteServer> s_server;
  static inline ApiClient *s_api = nullptr;
};

TEST_P(SetupValidation, RefusesTheBundleWithTheFieldAndItsRuleAndWritesNothing) {
  const BundleFault &fault = GetParam();
  // The valid bundle is built once on the first case; each case copies it before spoiling the
  // copy.
  static const json valid = TestIdentity::create("Carol", "carol@example.test", "pw pw pw pw pw").setupBundle();
  json bundle = valid;
  fault.spoil(bundle);
  const auto refused = s_api->post("/setup", bundle);
  ASSERT_EQ(refused.status, 422) << refused;
  EXPECT_EQ(refused.code(), "validation_failed");
  const json &details = refused.body["error"]["details"];
  EXPECT_TRUE(details["fields"].contains(fault.field)) << refused;
  // Only the first rule listed for the field is compared; further rules are ignored.
  EXPECT_EQ(details["rules"][fault.field][0]["rule"], fault.rule) << refused;
  // Setup still being required proves the refused bundle wrote nothing, which keeps the shared
  // server empty for the next case.
  EXPECT_EQ(s_api->get("/setup/status").body["setup_required"], true);
}

// Examples: a 15-byte salt fails base64_url_bytes, as does a hash with a trailing '=' pad; a
// memlimit of 8388607, one below the value the tests configure, fails kdf_params; a 101-character
// name fails max.
INSTANTIATE_TEST_SUITE_P(
    Faults, SetupValidation,
    ::testing::Values(
        BundleFault{"missing_email", [](json &b) { b.erase("email"); }, "email", "required"},
        BundleFault{"bad_email", [](json &b) { b["email"] = "no-at-sign"; }, "email", "email"},
        BundleFault{"blank_name", [](json &b) { b["name"] = "   "; }, "name", "required"},
        BundleFault{"long_name", [](json &b) { b["name"] = std::string(101, 'n'); }, "name", "max"},
        BundleFault{"short_salt", [](json &b) { b["salt"] = toBase64Url(randomBytes(15)); }, "salt",
                    "base64_url_bytes"},
        BundleFault{"padded_hash", [](json &b) { b["auth_hash"] = b["auth_hash"].get<std::string>() + "="; },
                    "auth_hash", "base64_url_bytes"},
        BundleFault{"kdf_memlimit", [](json &b) { b["kdf"]["memlimit"] = 8388607; }, "kdf", "kdf_params"},
        BundleFault{"kdf_algorithm", [](json &b) { b["kdf"]["algorithm"] = "argon2id"; }, "kdf", "kdf_params"},
        BundleFault{"envelope_version", [](json &b) { b["encrypted_private_key"]["v"] = 2; },
                    "encrypted_private_key", "envelope"},
        BundleFault{"short_nonce", [](json &b) { b["encrypted_recovery_key"]["n"] = toBase64Url(randomBytes(12)); },
                    "encrypted_recovery_key", "envelope"},
        BundleFault{"upper_case_id", [](json &b) { b["private_collection"]["id"] = "ABCDEF00-0000-4000-8000-000000000000"; },
                    "private_collection.id", "lowercase_uuid"},
        BundleFault{"short_wrapped_key",
                    [](json &b) { b["private_collection"]["wrapped_key"]["c"] = toBase64Url(randomBytes(79)); },
                    "private_collection.wrapped_key", "sealed_envelope"},
        BundleFault{"long_device_name", [](json &b) { b["device_name"] = std::string(101, 'd'); }, "device_name",
                    "max"}));

} // namespace
} // namespace coffermaster::server
