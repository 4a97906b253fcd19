// Clips as assets: a preset's `Clip` names a sound file under the asset folders, decoded once and
// shared by every source that plays it.
#include "platform/assets/asset_database.h"
#include "platform/audio/audio.h"
#include "platform/reflect/type_builder.h"

#include <mutex>

namespace platform {

namespace {

std::shared_ptr<AudioClip> LoadClipAsset(const LoadRequest& r, std::string& error) {
    AudioClipLoad load = LoadAudioClip(r.file.string());
    if (!load) {
        // LoadAudioClip names the file by its full path; the database's line names it already.
        const std::string prefix = "audio clip '" + r.file.string() + "': ";
        error = load.error.rfind(prefix, 0) == 0 ? load.error.substr(prefix.size()) : load.error;
        return nullptr;
    }
    return load.clip;
}

} // namespace

void RegisterAudioClipLoaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* ext : {".wav", ".ogg", ".flac"})
            AssetDatabase::RegisterLoader<AudioClip>(ext, LoadClipAsset);
    });
}
} // namespace platform
