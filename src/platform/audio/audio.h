#pragma once
// Sound playback: clips decoded into memory, sources that play them and the one listener that hears
// them. OpenAL Soft mixes and libsndfile decodes; neither appears here.
//
// Everything runs on the main thread. Positions use the scene's frame (x right, y up, z forward).
#include "platform/math/math.h"
#include "platform/reflect/asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded 16-bit PCM, shared and read-only once made; compared by identity. Only mono clips are
// placed in 3D: OpenAL plays stereo clips as they are, wherever their source stands. `path` (from
// Asset) is the file it came from; empty for generated clips.
class AudioClip : public Asset {
  public:
    // Interleaved samples, `channels` 1 or 2.
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    int64_t Frames() const { return static_cast<int64_t>(_samples.size()) / _channels; }
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(_sampleRate); } // seconds
    const std::vector<int16_t>& Samples() const { return _samples; }
    // Where a play begins: 0, or for a clip whose first sample is loud (a loop cut anywhere, which
    // starts mid-wave) its first quiet or zero-crossing frame within 10 ms, so that starting it
    // never steps the output from silence to a high sample.
    int64_t StartFrame() const { return _startFrame; }

  private:
    int64_t QuietStart() const;
    std::vector<int16_t> _samples;
    int64_t _startFrame = 0;
    int _channels;
    int _sampleRate;
};

struct AudioClipLoad {
    std::shared_ptr<AudioClip> clip; // null on failure; not yet shared, so the asset loader may set `path`
    std::string error;               // names the file and what was wrong with it
    explicit operator bool() const { return clip != nullptr; }
};

// WAV, OGG Vorbis, FLAC and the other formats libsndfile reads; mono or stereo, at any rate. The
// whole file is decoded at once (a 20 s mono clip at 44.1 kHz takes 1.7 MB), so keep music short.
// Clips longer than kMaxClipSeconds, or at a rate outside 1 kHz to 384 kHz, are refused: a header
// may claim anything, and decoding reads in blocks, so memory grows only with what really decodes.
AudioClipLoad LoadAudioClip(const std::string& path);
// The same from the bytes of a file; `name` names it in the error.
AudioClipLoad LoadAudioClipMemory(const uint8_t* bytes, size_t size, const std::string& name);
constexpr int kMaxClipSeconds = 600;

// Generational handle to a source: zero is null, a destroyed source's id never comes back.
struct AudioSourceId {
    uint64_t value = 0; // generation << 32 | slot index
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AudioSourceId, AudioSourceId) = default;
};

enum class AudioOutput {
    Device,   // the system's sound device (ALSOFT_DRIVERS chooses OpenAL's driver)
    WaveFile, // mixed in game time into `AudioOptions::wavePath`, 16-bit stereo
    None,     // mixed in game time and thrown away
    Silent,   // no OpenAL at all: sources only keep time (unit tests of game logic)
};

struct AudioOptions {
    AudioOutput output = AudioOutput::Device;
    std::string wavePath = {};   // for WaveFile; written as the game runs, complete once the service is gone
    std::string deviceName = {}; // for Device; empty picks the default device
    int sampleRate = 44100;      // Hz, for WaveFile and None
};

// What the service ended up using; Silent when asked for or when no output could be opened (no sound card, a
// bad path, another service already live). Silent sources keep time with Update, so the game cannot tell.
enum class AudioBackend { Device, Offline, Silent };

class AudioService {
  public:
    // Opens the output; never throws. One service may be live at a time: OpenAL's current context is
    // per process, so a second one runs silently.
    explicit AudioService(const AudioOptions& options = {});
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The oldest service still alive, for code that has no service handed to it (scene modules).
    static AudioService* Live();

    AudioBackend Backend() const;
    // Why the output fell back to Silent, or why writing the WAV file stopped; empty otherwise.
    const std::string& OutputError() const;

    AudioSourceId CreateSource();
    void DestroySource(AudioSourceId id); // stops it; a null or stale id is ignored
    bool IsValid(AudioSourceId id) const;

    // Setters on a null or stale id do nothing; getters return the defaults.
    // Changing the clip stops the source (a playing source's buffer cannot be swapped).
    void SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> Clip(AudioSourceId id) const;
    void SetVolume(AudioSourceId id, float volume); // linear gain, clamped to [0, 1]; default 1
    float Volume(AudioSourceId id) const;
    // Playback rate: 1.5 plays a 440 Hz tone at 660 Hz and ends a clip in 2/3 of its length.
    // Clamped to [0, 4]; default 1. Backwards play (negative pitch) is not supported.
    void SetPitch(AudioSourceId id, float pitch);
    float Pitch(AudioSourceId id) const;
    void SetLoop(AudioSourceId id, bool loop);
    bool Loop(AudioSourceId id) const;
    void SetPosition(AudioSourceId id, Vec3 position); // world units
    Vec3 Position(AudioSourceId id) const;
    // 0 plays the clip as it is (2D, the default); 1 places it at its position (3D, panned and
    // attenuated by distance: full volume within 1 unit, half at 2, a fifth at 5); values between
    // pull the sound toward the listener.
    void SetSpatialBlend(AudioSourceId id, float blend);
    float SpatialBlend(AudioSourceId id) const;
    // World units within which a 3D source plays at full volume; beyond, its gain falls as
    // distance / reference (20 keeps a source 60 units off at a third). Default 1.
    void SetReferenceDistance(AudioSourceId id, float distance);
    float ReferenceDistance(AudioSourceId id) const;

    // From the start, also when already playing; needs a clip. A play under way is not cut: it fades
    // out over a few frames beside the new one, as a stopped one does, so neither clicks.
    void Play(AudioSourceId id);
    void Stop(AudioSourceId id);
    bool IsPlaying(AudioSourceId id) const;     // stays true through PauseAll
    float PlaybackTime(AudioSourceId id) const; // seconds into the clip

    // The camera, usually. Orientation from the rotation's forward (+z) and up (+y).
    void SetListener(Vec3 position, Quat rotation);
    void SetMasterVolume(float volume); // scales every source; clamped to [0, 1]
    float MasterVolume() const;

    // The app going to the background: every source holds where it is until ResumeAll.
    void PauseAll();
    void ResumeAll();
    bool IsPaused() const;

    // Once per frame with the unscaled frame duration in seconds: mixes that much audio for WaveFile
    // and None, keeps time for silent sources, releases buffers of clips nobody holds.
    void Update(float seconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace platform
