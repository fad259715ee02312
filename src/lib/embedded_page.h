#pragma once
// The page compiled into the program. Defined by the source that
// tools/embed_page.cpp generates at build time, which only the program and
// the desktop tests link; the core itself never calls it.
#include "lib/assets.h"

namespace tamrix::lib {

const AssetTable& embedded_page();

}  // namespace tamrix::lib
