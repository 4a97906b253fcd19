#pragma once
// The OpenAL device and context behind AudioService: a real device mixing in real time, or a
// loopback device that mixes only when asked, in game time, into a WAV file or nowhere.
#include "platform/audio/audio.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <string>
#include <vector>

namespace platform::detail {

class AudioOutputDevice {
  public:
    AudioOutputDevice() = default;
    ~AudioOutputDevice() { Close(); }
    AudioOutputDevice(const AudioOutputDevice&) = delete;
    AudioOutputDevice& operator=(const AudioOutputDevice&) = delete;

    // Opens the output and makes its context current. On failure nothing stays open, Backend() is
    // Silent and the result says why.
    std::string Open(const AudioOptions& options);
    void Close();

    AudioBackend Backend() const { return _backend; }
    // Why writing the WAV file failed (a full disk); empty while it works. Writing stops there.
    const std::string& WriteError() const { return _writeError; }
    // Offline backends mix `seconds` of sound (rounded to whole frames, the rest carried over).
    void Advance(float seconds);
    void Pause();
    void Resume();

  private:
    std::string OpenDevice(const AudioOptions& options);
    std::string OpenLoopback(const AudioOptions& options);

    AudioBackend _backend = AudioBackend::Silent;
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _ownsLiveSlot = false;
    bool _paused = false;

    LPALCRENDERSAMPLESSOFT _renderSamples = nullptr;
    SNDFILE* _wave = nullptr; // null for AudioOutput::None
    int _sampleRate = 44100;
    double _pendingFrames = 0; // fraction of a frame not yet mixed
    std::vector<int16_t> _scratch;
    std::string _writeError;
};

} // namespace platform::detail
