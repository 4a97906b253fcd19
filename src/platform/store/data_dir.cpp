#include "platform/store/store.h"

#include <SDL.h>

namespace platform {

std::filesystem::path DefaultDataDir() {
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder and returns it with a trailing separator.
    char* path = SDL_GetPrefPath("Ironstride", "Ironstride");
    if (!path) return {};
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
}

} // namespace platform
