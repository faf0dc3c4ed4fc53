#pragma once

#include <string>

namespace coffermaster::server {

/// A random (version 4) UUID in lower case.
std::string newUuid();

} // namespace coffermaster::server
