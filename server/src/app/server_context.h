#pragma once
// What the API modules share for the life of the server.

namespace coffermaster::server {

struct ServerConfig;
class SharedDatabase;
class ServerSecret;
class RateLimiter;
class Mailer;

struct ServerContext {
  const ServerConfig &config;
  SharedDatabase &database;
  const ServerSecret &secret;
  RateLimiter &limiter;
  Mailer &mailer;
};

} // namespace coffermaster::server
