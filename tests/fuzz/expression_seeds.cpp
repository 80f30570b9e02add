// Writes formulas and point lists into the folder given on the command line, one file per seed,
// for the expression fuzz target to start from.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/SeedFolder.h"

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;

    const std::vector<std::string> seeds = {
        "5 * sin(x/PI)",
        "x ^ 2",
        "2^3^2 + 3 4",
        "-x^2 * (1 + x) % 3 / 2",
        "hypot(x, 3) + min(x, 1) - max(x, -1) + sgn(x) * abs(x)",
        "deg(rad(x)) + floor(x) + ceil(x) + exp(x) + log(x) + log10(x) + sqrt(x)",
        "tanh(x) + sinh(x) + cosh(x) + atan(x) + asin(x) + acos(x) + tan(x) + cos(x)",
        "a = 2\nb = a * x\nb + a\na =\na",
        "_QUORVEL_GAIN * x + _HOME",
        "max(x)\nsin()\nfoo(1)\n1/0\n1%0\n(1\n\n$",
        "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)"
        "(4.0,4.0)(5.0,5.0)",
        "(5.0,2.0)(-9.0,-1.0)(0.5,1e300)(x",
    };
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        WriteSeedBytes(*seedFolder / ("seed" + std::to_string(i)), std::vector<std::uint8_t>(seeds[i].begin(), seeds[i].end()));
    }
    return 0;
}
