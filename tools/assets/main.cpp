// ironstride-assets: content checks. Every type the linked libraries register is known, so new
// types need no change here.
#include "checker.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return ironstride_assets::Run(args, std::cout, std::cerr);
}
