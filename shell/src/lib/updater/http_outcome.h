#pragma once
// What came back from one HTTP GET, reduced to what the update logic decides on.

#include <QByteArray>

namespace coffermaster::shell {

struct HttpOutcome {
  bool answered = false; ///< false on a transport failure (refused, TLS, timeout)
  int status = 0;
  QByteArray body;

  bool succeeded() const { return answered && status >= 200 && status < 300; }
};

} // namespace coffermaster::shell
