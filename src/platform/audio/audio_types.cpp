#include "platform/audio/audio_types.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_components.h"

namespace platform {

void RegisterAudioClipLoaders(); // audio_assets.cpp: .wav, .ogg and .flac files as AudioClip assets

void RegisterAudioTypes() {
    RegisterAudioClipLoaders();
    TypeOf<AudioClip>();
    TypeOf<AudioSource>();
    TypeOf<AudioListener>();
}

} // namespace platform
