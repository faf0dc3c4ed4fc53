/*
 * Reads the .eml files a test server left in the outbox folder of its data directory and keeps
 * those addressed to one recipient. awaitMailsTo polls that read until enough mails appear or time
 * runs out. Two regex helpers pull an invitation token or a six-digit code out of a mail's text.
 */
#include "outbox.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace coffermaster::testing {

std::vector<std::string> mailsTo(const std::filesystem::path &dataDir, const std::string &email) {
  const auto folder = dataDir / "outbox";
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(folder)) {
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
  }
  // The server names them in the order of sending.
  std::sort(files.begin(), files.end());
  std::vector<std::string> mails;
  for (const auto &file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The match needs CRLF on both sides, so only a whole To line with exactly this address, case
    // included, counts.
    if (text.str().find("\r\nTo: " + email + "\r\n") != std::string::npos) mails.push_back(text.str());
  }
  return mails;
}

std::vector<std::string> awaitMailsTo(const std::filesystem::path &dataDir, const std::string &email, std::size_t count) {
  auto mails = mailsTo(dataDir, email);
  // At most 500 polls of 10 ms each, about five seconds; fewer mails than asked for are returned
  // as found.
  for (int poll = 0; poll < 500 && mails.size() < count; ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mails = mailsTo(dataDir, email);
  }
  return mails;
}

std::string invitationTokenIn(const std::string &mail) {
  std::smatch match;
  static const std::regex link("/einladung/([A-Za-z0-9_-]+)");
  return std::regex_search(mail, match, link) ? match[1].str() : std::string();
}

std::string invitationCodeIn(const std::string &mail) {
  std::smatch match;
  // A code is six digits on their own line, after a line feed and four spaces of indent and before
  // CRLF.
  static const std::regex code("\\n    ([0-9]{6})\\r\\n");
  return std::regex_search(mail, match, code) ? match[1].str() : std::string();
}

} // namespace coffermaster::testing
