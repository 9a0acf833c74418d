// dabble-check-assets DIR: lists every asset of DIR that is missing, undecodable or short of a
// sprite frame; exits non-zero when there is any.
#include <iostream>

#include "AssetCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dabble-check-assets DIR\n";
        return 2;
    }
    return assetcheck::checkAssets(argv[1], std::cout);
}
