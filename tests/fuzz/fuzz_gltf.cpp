// Any bytes as a glTF model (a .glb when they start with its magic), only data: URIs resolving.
#include "platform/render/gltf.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    platform::ModelData model;
    std::string error;
    (void)platform::LoadGltfMemory(data, size, binary, "fuzz", model, &error);
    return 0;
}
