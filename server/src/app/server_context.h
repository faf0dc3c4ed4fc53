#pragma once
// What the API modules share for the life of the server.

namespace coffermaster::server {

struct ServerConfig;
class SharedDatabase;
class ServerSecret;
class RateLimiter;
class Mailer;
class MailQueue;

struct ServerContext {
  const ServerConfig &config;
  SharedDatabase &database;
  const ServerSecret &secret;
  RateLimiter &limiter;
  Mailer &mailer;       ///< sends at once and tells whether the mail was handed over
  MailQueue &mailQueue; ///< sends in the background
};

} // namespace coffermaster::server
