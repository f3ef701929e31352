#include "app/Korvex.h"

#include <cstdio>

namespace korvex {

int RunKorvex(int, char**) {
    std::fprintf(stderr, "korvex: nothing to run yet\n");
    return 1;
}

}  // namespace korvex
