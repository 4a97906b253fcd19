// ironstride-synth RECIPE.json -o OUT.wav — renders one recipe; run by the build for every recipe.
#include "synth.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string recipe, out;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (recipe.empty() && !a.empty() && a[0] != '-')
            recipe = a;
        else
            usage = true;
    }
    if (usage || recipe.empty() || out.empty()) {
        std::fprintf(stderr, "usage: ironstride-synth RECIPE.json -o OUT.wav\n");
        return 2;
    }
    synth::Rendered sound = synth::RenderFile(recipe);
    if (!sound.error.empty()) {
        std::fprintf(stderr, "ironstride-synth: %s\n", sound.error.c_str());
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves a half file the build trusts.
    std::filesystem::path target(out), temp = target;
    temp += ".part";
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (std::string error = synth::WriteWav(temp.string(), sound); !error.empty()) {
        std::fprintf(stderr, "ironstride-synth: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "ironstride-synth: %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
