#include "agent/agent_client.h"

#include <unistd.h>

#include "agent/unix_socket.h"

namespace coffermaster::cli {

namespace {

std::optional<Socket> connectToOwnAgent(const std::filesystem::path &socketPath) {
  auto socket = connectTo(socketPath);
  if (!socket) return std::nullopt;
  if (peerUid(*socket) != ::geteuid()) throw SocketError("The socket " + socketPath.string() + " belongs to another user.");
  return socket;
}

} // namespace

std::optional<SecretJson> askAgent(const std::filesystem::path &socketPath, const Session &session, SecretJson request) {
  const auto socket = connectToOwnAgent(socketPath);
  if (!socket) return std::nullopt;
  request["session"] = {{"server", secretString(session.server)}, {"user_id", secretString(session.userId)}};
  sendMessage(*socket, request);
  SecretJson answer = receiveMessage(*socket);
  const auto error = answer.find("error");
  if (error != answer.end() && error->value("code", SecretString()) == "other_session") return std::nullopt;
  return answer;
}

bool stopAgent(const std::filesystem::path &socketPath) {
  const auto socket = connectToOwnAgent(socketPath);
  if (!socket) return false;
  // Asking for the agent's own session first would need to know it: a stop names none, and the
  // agent accepts a stop from its user whatever session the command line is in.
  sendMessage(*socket, {{"op", "stop"}});
  receiveMessage(*socket);
  return true;
}

} // namespace coffermaster::cli
