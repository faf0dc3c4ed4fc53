#pragma once
// How a command names an entry or a collection: by id, or by its title (name). An exact title
// wins; without one, titles equal after search folding ("github" finds "GitHub"). Several
// matches are handed back as they are, for the caller to list: a name is never guessed.

#include <string_view>
#include <vector>

#include "vault/vault.h"

namespace coffermaster::cli {

std::vector<const VaultItem *> findEntries(const Vault &vault, std::string_view reference);
std::vector<const VaultCollection *> findCollections(const Vault &vault, std::string_view reference);

} // namespace coffermaster::cli
