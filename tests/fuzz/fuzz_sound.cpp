// Any bytes as a sound file (WAV, OGG Vorbis, FLAC, …) through libsndfile.
#include "platform/audio/audio.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::AudioClipLoad load = platform::LoadAudioClipMemory(data, size, "fuzz");
    if (load && load.clip->Samples().size() % size_t(load.clip->Channels()) != 0) std::abort();
    return 0;
}
