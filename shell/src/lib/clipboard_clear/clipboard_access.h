#pragma once
// The two clipboard operations a wipe needs. The real one talks to the system clipboard and must
// be called on the GUI thread; tests use a fake.

#include <QString>
#include <optional>

namespace coffermaster::shell {

class ClipboardAccess {
public:
  virtual ~ClipboardAccess() = default;

  /// The clipboard's text, or nullopt when it holds no text (nothing, or only an image).
  virtual std::optional<QString> readText() = 0;
  /// Empties the clipboard; a refusal of the system is not reported.
  virtual void clear() = 0;
};

} // namespace coffermaster::shell
