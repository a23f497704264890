#pragma once
// The replay of the harnesses in the test build (rejeu.cpp).

#include <cstddef>
#include <cstdint>

namespace rejeu {

using Entree = int (*)(const uint8_t *data, size_t size);
using Initialisation = int (*)(int *argc, char ***argv);

/// Feeds the harness `entree` every file of the folders (or the files) named
/// on the command line, after its `init` when it has one.
int Rejoue(int argc, char **argv, Entree entree, Initialisation init);

} // namespace rejeu
