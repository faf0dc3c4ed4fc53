/*
 * Builds the four-person sharing suite and the client steps its tests use. SetUpTestSuite starts
 * one SuiteServer and makes Alice the administrator through /setup. Bob, Carol and Dave are seeded
 * into the database, and each person then signs in through the API for a token. The helpers act
 * through the API with real keys: a shared collection's random 32-byte key seals its metadata and
 * is wrapped to each member's public key, and items are sealed under a collection key.
 */
#include "sharing_fixture.h"

#include <cctype>

#include "seed.h"

namespace coffermaster::testing {

using nlohmann::json;

Person personNamed(const std::string &name) {
  std::string lower = name;
  lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  return Person{TestIdentity::create(name, lower + "@example.test", lower + " password"), {}, {}};
}

void signIn(ApiClient &api, Person &person) {
  const auto login = api.post("/auth/login", {{"email", person.identity.email}, {"auth_hash", person.identity.authHash()}});
  // A failed ASSERT returns from this helper only, and the person's token then stays empty.
  ASSERT_EQ(login.status, 200) << login;
  person.token = login.body["token"];
}

void setUpAdministrator(ApiClient &api, Person &person) {
  const auto created = api.post("/setup", person.identity.setupBundle());
  ASSERT_EQ(created.status, 201) << created;
  person.id = created.body["account"]["id"];
  signIn(api, person);
}

SharedCollection createSharedCollection(ApiClient &api, const Person &owner, const std::string &name) {
  // The new key leaves this function only inside the sealed metadata's key and as a copy wrapped
  // to the owner's public key.
  SharedCollection collection{newUuid(), randomBytes(32)};
  const auto answer = api.post(
      "/collections",
      {{"id", collection.id},
       {"encrypted_metadata", seal(collection.key, R"({"v":1,"name":")" + name + R"(","color":"#3B82C4"})",
                                   collectionLabel(collection.id))},
       {"wrapped_key", wrapKey(collection.key, owner.identity.publicKey)}},
      owner.token);
  // EXPECT rather than ASSERT, so the collection is returned even when the server refused it.
  EXPECT_EQ(answer.status, 201) << answer;
  return collection;
}

void SharingFixture::SetUpTestSuite() {
  s_server = std::make_unique<SuiteServer>();
  // Index 0 goes through /setup; the others are written by seedAccount while the server runs, then
  // sign in through the API.
  const char *names[] = {"Alice", "Bob", "Carol", "Dave"};
  for (int index = 0; index < 4; ++index) {
    auto person = std::make_unique<Person>(personNamed(names[index]));
    if (index == 0) {
      setUpAdministrator(s_server->api, *person);
    } else {
      person->id = seedAccount(s_server->data(), person->identity);
      signIn(s_server->api, *person);
    }
    s_people[index] = std::move(person);
  }
}

void SharingFixture::TearDownTestSuite() {
  // People are released before the server, the reverse of the order they were made.
  for (auto &person : s_people) person.reset();
  s_server.reset();
}

ApiAnswer SharingFixture::addMember(const SharedCollection &collection, const Person &by, const Person &member,
                                    const std::string &role, std::int64_t keyVersion) {
  // The collection key is wrapped to the member's public key here, on the client side; only the
  // wrapped copy is sent.
  return api().post("/collections/" + collection.id + "/members",
                    {{"user_id", member.id},
                     {"role", role},
                     {"wrapped_key", wrapKey(collection.key, member.identity.publicKey)},
                     {"key_version", keyVersion}},
                    by.token);
}

// The payload is sealed with a label built from both the item id and the collection id.
json SharingFixture::createItem(const std::string &collectionId, const Bytes &key, const Person &by,
                                const std::string &title, std::int64_t keyVersion) {
  const std::string id = newUuid();
  const auto answer = api().post(
      "/collections/" + collectionId + "/items",
      {{"id", id},
       {"key_version", keyVersion},
       {"encrypted_payload", seal(key, R"({"v":1,"type":"login","title":")" + title + "\"}", itemLabel(id, collectionId))}},
      by.token);
  EXPECT_EQ(answer.status, 201) << answer;
  return answer.body;
}

json SharingFixture::sync(const Person &person, std::int64_t since) {
  // `since` is a revision number; 0 asks for everything the person can see.
  const auto answer = api().get("/sync?since=" + std::to_string(since), person.token);
  EXPECT_EQ(answer.status, 200) << answer;
  return answer.body;
}

json SharingFixture::collection(const std::string &id, const Person &person) {
  // The status is not checked, so an error body comes back as is.
  return api().get("/collections/" + id, person.token).body;
}

} // namespace coffermaster::testing
