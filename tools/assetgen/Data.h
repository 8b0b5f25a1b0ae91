// Text files of the pack: particle descriptions, app.csv and the sample More Games catalogue.
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

std::string makeParticle(const Asset& a);
std::string makeData(const Asset& a);

}  // namespace assetgen
