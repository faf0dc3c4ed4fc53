#pragma once
// The mails a test server wrote into its outbox folder, and what a person reads in them.
//
//   const auto mails = mailsTo(server.data(), "erin@example.test");
//   const std::string token = invitationTokenIn(mails.back());

#include <filesystem>
#include <string>
#include <vector>

namespace coffermaster::testing {

/// Every message to the address, oldest first.
std::vector<std::string> mailsTo(const std::filesystem::path &dataDir, const std::string &email);
/// Waits (up to a few seconds) until at least `count` messages to the address are there, for mail
/// that the server sends in the background; the messages found.
std::vector<std::string> awaitMailsTo(const std::filesystem::path &dataDir, const std::string &email, std::size_t count);
/// The token of the page link `/einladung/<token>`, or "".
std::string invitationTokenIn(const std::string &mail);
/// The 6-digit code of a code mail, or "".
std::string invitationCodeIn(const std::string &mail);

} // namespace coffermaster::testing
