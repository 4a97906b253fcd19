/*
 * Owns the OpenAL device, its context and the optional WAV file, and mixes offline sound on
 * request. Open picks a real or a loopback device and claims the process-wide live slot once
 * everything has succeeded. From then on a real device mixes by itself, while a loopback device
 * produces sound only as Advance asks for it. Close undoes any stage of opening, so it serves
 * failed opens, reopening and destruction alike.
 */
#include "platform/audio/audio_output.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// OpenAL's current context is process-wide: a second live service would steal it from the first.
bool liveSlotTaken = false;

constexpr int outputChannels = 2;
constexpr int chunkFrames = 4096; // mixed per call; 8 KB per channel of scratch

} // namespace

std::string AudioOutputDevice::Open(const AudioOptions& options) {
    // Also gives back a live slot this object holds, so reopening is not refused by its own
    // earlier claim.
    Close();
    // Returns before the slot check, so silent outputs can coexist with a live one.
    if (options.output == AudioOutput::Silent) return {};
    if (liveSlotTaken) return "another audio service is live; this one runs silently";
    std::string error = options.output == AudioOutput::Device ? OpenDevice(options) : OpenLoopback(options);
    // The helpers return at the first failure and leave what they opened in the members; Close
    // releases it here.
    if (!error.empty()) {
        Close();
        return error;
    }
    liveSlotTaken = true;
    _ownsLiveSlot = true;
    return {};
}

std::string AudioOutputDevice::OpenDevice(const AudioOptions& options) {
    _device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
    if (!_device)
        return options.deviceName.empty() ? "no sound device could be opened"
                                          : "sound device '" + options.deviceName + "' could not be opened";
    _context = alcCreateContext(_device, nullptr);
    // AL calls act on the current context, so sources and buffers can be created only after this
    // succeeds.
    if (!_context || !alcMakeContextCurrent(_context)) return "the sound device refused a context";
    _backend = AudioBackend::Device;
    return {};
}

std::string AudioOutputDevice::OpenLoopback(const AudioOptions& options) {
    if (options.sampleRate < 8000 || options.sampleRate > 192000)
        return "sample rate " + std::to_string(options.sampleRate) + " Hz is outside 8000..192000";
    // Queried on a null device, since these functions are needed to open the loopback device in
    // the first place.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return "OpenAL has no loopback device";
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    _renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !_renderSamples)
        return "OpenAL's loopback functions are missing";

    _device = openLoopback(nullptr);
    if (!_device) return "OpenAL could not open a loopback device";
    if (!formatSupported(_device, options.sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
        return "OpenAL cannot mix 16-bit stereo at " + std::to_string(options.sampleRate) + " Hz";
    // Plain panning, no head-related filtering: the file should sound the same on every machine.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 options.sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    _context = alcCreateContext(_device, attributes);
    if (!_context || !alcMakeContextCurrent(_context)) return "OpenAL refused a loopback context";
    _sampleRate = options.sampleRate;

    // The file is opened after the context works, because opening for writing truncates an
    // existing file.
    if (options.output == AudioOutput::WaveFile) {
        if (options.wavePath.empty()) return "wave output needs a file path";
        SF_INFO info{};
        info.samplerate = _sampleRate;
        info.channels = outputChannels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        _wave = sf_open(options.wavePath.c_str(), SFM_WRITE, &info);
        if (!_wave) return "cannot write '" + options.wavePath + "': " + sf_strerror(nullptr);
        // Keep the header current so the file is readable while the game still runs.
        sf_command(_wave, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    }
    // Samples are interleaved left and right: 4096 frames take 8192 entries.
    _scratch.resize(static_cast<size_t>(chunkFrames) * outputChannels);
    _backend = AudioBackend::Offline;
    return {};
}

void AudioOutputDevice::Close() {
    if (_context) {
        // A context must not be current when destroyed, and must be gone before its device closes;
        // another owner's current context is left alone.
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        _context = nullptr;
    }
    if (_device) {
        alcCloseDevice(_device);
        _device = nullptr;
    }
    if (_wave) {
        sf_close(_wave);
        _wave = nullptr;
    }
    // Only the holder frees the slot, so closing a silent or refused output does not release
    // another's claim.
    if (_ownsLiveSlot) liveSlotTaken = false;
    _ownsLiveSlot = false;
    _backend = AudioBackend::Silent;
    _paused = false;
    _pendingFrames = 0;
}

void AudioOutputDevice::Advance(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (_backend != AudioBackend::Offline || !(seconds > 0) || !std::isfinite(seconds)) return; // inf: no int64 count
    // At 44100 Hz, a step of 1/64 s is 689.0625 frames: 689 are mixed and 0.0625 carried, so every
    // sixteenth such step mixes 690 and the file does not drift from game time.
    _pendingFrames += static_cast<double>(seconds) * _sampleRate;
    auto frames = static_cast<int64_t>(std::floor(_pendingFrames));
    _pendingFrames -= static_cast<double>(frames);
    while (frames > 0) {
        // A long step is split to fit the scratch buffer: 10000 frames become 4096, 4096 and 1808.
        int n = static_cast<int>(std::min<int64_t>(frames, chunkFrames));
        // Paused: the sources hold still, but the file keeps the game's timeline.
        if (_paused)
            std::fill(_scratch.begin(), _scratch.end(), int16_t{0});
        else
            _renderSamples(_device, _scratch.data(), n);
        // A short write ends the file but not the loop: mixing goes on so the sources still
        // advance. The message is read before closing, while the handle is still valid.
        if (_wave && sf_writef_short(_wave, _scratch.data(), n) != n) {
            _writeError = std::string("writing the WAV file failed: ") + sf_strerror(_wave);
            sf_close(_wave);
            _wave = nullptr;
        }
        frames -= n;
    }
}

void AudioOutputDevice::Pause() {
    if (_paused) return;
    // Offline output needs just this flag, which makes Advance write silence; a real device mixes
    // on its own and has to be told through the extension.
    _paused = true;
    if (_backend == AudioBackend::Device && alcIsExtensionPresent(_device, "ALC_SOFT_pause_device")) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(_device, "alcDevicePauseSOFT"));
        if (pause) pause(_device);
    }
}

void AudioOutputDevice::Resume() {
    if (!_paused) return;
    // Offline, the next Advance renders on from where the sources were held.
    _paused = false;
    if (_backend == AudioBackend::Device && alcIsExtensionPresent(_device, "ALC_SOFT_pause_device")) {
        auto resume =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(_device, "alcDeviceResumeSOFT"));
        if (resume) resume(_device);
    }
}

} // namespace platform::detail
