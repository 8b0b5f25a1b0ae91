// Sound files of the pack (voice lines, effects, music loops) as MP3 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

std::vector<std::uint8_t> makeSound(const Asset& a);
// The words a voice line says (from say=, or the text after " - " in its file name).
std::string spokenWords(const Asset& a);

}  // namespace assetgen
