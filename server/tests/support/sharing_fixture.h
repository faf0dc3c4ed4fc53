#pragma once
// A suite server with four accounts (Alice sets the server up and is its administrator; Bob, Carol
// and Dave are users) and the client steps of sharing, with real keys:
//
//   const auto team = createShared(alice(), "Team");
//   addMember(team, alice(), bob(), "editor");
//   json bobsView = sync(bob(), 0);

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api_client.h"
#include "suite_server.h"
#include "vault_crypto.h"

namespace coffermaster::testing {

struct Person {
  TestIdentity identity;
  std::string id;
  std::string token;
};

struct SharedCollection {
  std::string id;
  Bytes key;
};

/// "Alice" as alice@example.test with the password "alice password", not yet known to a server.
Person personNamed(const std::string &name);
/// Signs the person in; ends the test when the server refuses.
void signIn(ApiClient &api, Person &person);
/// Sets a fresh server up with the person as its administrator and signs them in.
void setUpAdministrator(ApiClient &api, Person &person);
/// A collection of the owner's besides the personal one, which can be shared.
SharedCollection createSharedCollection(ApiClient &api, const Person &owner, const std::string &name);

class SharingFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static ApiClient &api() { return s_server->api; }
  static Person &alice() { return *s_people[0]; }
  static Person &bob() { return *s_people[1]; }
  static Person &carol() { return *s_people[2]; }
  static Person &dave() { return *s_people[3]; }

  static SharedCollection createShared(const Person &owner, const std::string &name) {
    return createSharedCollection(api(), owner, name);
  }
  static ApiAnswer addMember(const SharedCollection &collection, const Person &by, const Person &member,
                             const std::string &role, std::int64_t keyVersion = 1);
  /// Creates a live item sealed under `key`; the item as the server answered it.
  static nlohmann::json createItem(const std::string &collectionId, const Bytes &key, const Person &by,
                                   const std::string &title, std::int64_t keyVersion = 1);
  static nlohmann::json sync(const Person &person, std::int64_t since);
  /// The collection as `person` reads it from GET /collections/{id} (its body, or the error).
  static nlohmann::json collection(const std::string &id, const Person &person);

  static inline std::unique_ptr<SuiteServer> s_server;
  static inline std::unique_ptr<Person> s_people[4];
};

} // namespace coffermaster::testing
