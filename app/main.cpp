/*
 * Passes the arguments to RunKorvex and returns its result as exit status.
 */
#include "app/Korvex.h"

int main(int argc, char** argv) {
    return korvex::RunKorvex(argc, argv);
}
