#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"

#include <AL/al.h>

#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

constexpr float maxPitch = 4.0f;
// A restarted or stopped voice keeps sounding this many frames while its gain ramps to zero, so a
// restart never jumps the waveform from the old clip's middle to the new one's start. At 60 fps the
// old voice is gone after 50 ms; OpenAL smooths each gain step over its own short ramp.
constexpr int fadeFrames = 3;

// Our frame is left-handed (z forward); OpenAL's is right-handed. Mirroring z keeps +x on the right.
void ToAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

AudioService* liveService = nullptr;

uint32_t SlotOf(AudioSourceId id) {
    return static_cast<uint32_t>(id.value & 0xffffffffu);
}
uint32_t GenerationOf(AudioSourceId id) {
    return static_cast<uint32_t>(id.value >> 32);
}

} // namespace

struct AudioService::Impl {
    struct Source {
        uint32_t generation = 1; // odd while alive, even while free: a freed slot's old ids go stale
        ALuint al = 0;           // 0: no OpenAL source (silent output, or OpenAL ran out)
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        Vec3 position{0};
        float spatialBlend = 0;
        float referenceDistance = 1;
        // Time kept by hand for sources without an OpenAL source.
        bool playing = false;
        double time = 0; // seconds into the clip
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint al = 0;
    };
    // A voice handed over by a restart, a stop or a destroy, fading out before it stops.
    struct Fading {
        ALuint al = 0;
        float gain = 0; // where the ramp started
        int framesLeft = fadeFrames;
    };

    detail::AudioOutputDevice output;
    std::string outputError;
    std::vector<Source> sources;
    std::vector<uint32_t> freeSlots;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<Fading> fading;
    std::vector<ALuint> spareVoices; // stopped OpenAL sources kept for the next hand-over
    Vec3 listenerPosition{0};
    Quat listenerRotation = QuatIdentity;
    float masterVolume = 1;
    bool paused = false;
    int framesSincePurge = 0;

    bool HasAl() const { return output.Backend() != AudioBackend::Silent; }

    Source* Find(AudioSourceId id) {
        uint32_t slot = SlotOf(id);
        if (!id || slot >= sources.size()) return nullptr;
        Source& s = sources[slot];
        return (s.generation & 1u) && s.generation == GenerationOf(id) ? &s : nullptr;
    }
    const Source* Find(AudioSourceId id) const { return const_cast<Impl*>(this)->Find(id); }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (!it->second.clip.expired()) return it->second.al;
            // A new clip at a freed clip's address.
            alDeleteBuffers(1, &it->second.al);
            buffers.erase(it);
        }
        ALuint al = 0;
        alGetError();
        alGenBuffers(1, &al);
        if (alGetError() != AL_NO_ERROR) return 0;
        ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(al, format, clip->Samples().data(),
                     static_cast<ALsizei>(clip->Samples().size() * sizeof(int16_t)), clip->SampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &al);
            return 0;
        }
        buffers.emplace(clip.get(), Buffer{clip, al});
        return al;
    }

    // Buffers outlive their clips until here; a clip still on a source is never expired.
    void PurgeBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.al);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    void ApplyPlacement(const Source& s) {
        if (!s.al) return;
        ALfloat p[3];
        if (s.spatialBlend >= 1.0f) {
            ToAl(s.position, p);
            alSourcei(s.al, AL_SOURCE_RELATIVE, AL_FALSE);
        } else {
            // Listener-relative, scaled toward the listener: 0 sits on it and is not panned.
            Vec3 local = Rotate(Inverse(listenerRotation), s.position - listenerPosition) * s.spatialBlend;
            ToAl(local, p);
            alSourcei(s.al, AL_SOURCE_RELATIVE, AL_TRUE);
        }
        alSourcefv(s.al, AL_POSITION, p);
    }

    // A fresh OpenAL source carrying every setting of `s`, or 0 when OpenAL has none left.
    ALuint NewVoice(const Source& s) {
        ALuint al = 0;
        if (!spareVoices.empty()) {
            al = spareVoices.back();
            spareVoices.pop_back();
        } else {
            alGetError();
            alGenSources(1, &al);
            if (alGetError() != AL_NO_ERROR) return 0;
        }
        alSourcei(al, AL_BUFFER, static_cast<ALint>(s.clip ? BufferFor(s.clip) : 0));
        alSourcef(al, AL_GAIN, s.volume);
        alSourcef(al, AL_PITCH, s.pitch);
        alSourcei(al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcef(al, AL_REFERENCE_DISTANCE, s.referenceDistance);
        return al;
    }

    static bool Sounding(ALuint al) {
        ALint state = AL_STOPPED;
        alGetSourcei(al, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    // Lets the voice of `s` fade out on its own and gives `s` a new, idle one. `keep`: false when the
    // source is going away and needs no new voice. Without a spare voice the old one stops at once.
    void HandOver(Source& s, bool keep) {
        if (!s.al) return;
        if (!Sounding(s.al)) {
            if (!keep) {
                Release(s.al);
                s.al = 0;
            }
            return;
        }
        ALuint next = keep ? NewVoice(s) : 0;
        if (keep && !next) {
            alSourceStop(s.al);
            return;
        }
        fading.push_back({s.al, s.volume});
        alSourcef(s.al, AL_GAIN, s.volume * fadeFrames / (fadeFrames + 1));
        s.al = next;
        if (next) ApplyPlacement(s);
    }

    void Release(ALuint al) {
        alSourceStop(al);
        alSourcei(al, AL_BUFFER, 0);
        alSourcei(al, AL_SOURCE_RELATIVE, AL_FALSE);
        spareVoices.push_back(al);
    }

    // Once per frame, after the frame's audio is mixed: each fading voice steps down.
    void StepFades() {
        for (auto it = fading.begin(); it != fading.end();) {
            if (--it->framesLeft <= 0 || !Sounding(it->al)) {
                Release(it->al);
                it = fading.erase(it);
                continue;
            }
            alSourcef(it->al, AL_GAIN, it->gain * static_cast<float>(it->framesLeft) / (fadeFrames + 1));
            ++it;
        }
    }

    void Advance(float seconds) {
        for (Source& s : sources) {
            if (!(s.generation & 1u) || s.al || !s.playing || !s.clip) continue;
            s.time += static_cast<double>(seconds) * s.pitch;
            double length = s.clip->Length();
            if (s.time < length) continue;
            if (s.loop && length > 0) {
                s.time = std::fmod(s.time, length);
            } else {
                s.playing = false;
                s.time = 0;
            }
        }
    }
};

AudioService::AudioService(const AudioOptions& options) : _impl(std::make_unique<Impl>()) {
    if (!liveService) liveService = this;
    _impl->outputError = _impl->output.Open(options);
    if (_impl->HasAl()) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alListenerf(AL_GAIN, 1.0f);
        SetListener(Vec3(0), QuatIdentity);
    }
}

AudioService::~AudioService() {
    if (_impl->HasAl()) {
        for (auto& s : _impl->sources)
            if (s.al) alDeleteSources(1, &s.al);
        for (auto& f : _impl->fading)
            alDeleteSources(1, &f.al);
        for (ALuint al : _impl->spareVoices)
            alDeleteSources(1, &al);
        for (auto& [clip, b] : _impl->buffers)
            alDeleteBuffers(1, &b.al);
    }
    _impl->output.Close();
    if (liveService == this) liveService = nullptr;
}

AudioService* AudioService::Live() {
    return liveService;
}

AudioBackend AudioService::Backend() const {
    return _impl->output.Backend();
}
const std::string& AudioService::OutputError() const {
    return _impl->outputError.empty() ? _impl->output.WriteError() : _impl->outputError;
}

AudioSourceId AudioService::CreateSource() {
    uint32_t slot;
    if (!_impl->freeSlots.empty()) {
        slot = _impl->freeSlots.back();
        _impl->freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_impl->sources.size());
        _impl->sources.emplace_back();
        _impl->sources.back().generation = 0;
    }
    Impl::Source& s = _impl->sources[slot];
    uint32_t generation = s.generation + 1;
    s = Impl::Source{};
    s.generation = generation;
    if (_impl->HasAl()) {
        // OpenAL Soft allows 256 sources by default; past that a source keeps time silently.
        alGetError();
        alGenSources(1, &s.al);
        if (alGetError() != AL_NO_ERROR) s.al = 0;
        _impl->ApplyPlacement(s);
    }
    return AudioSourceId{static_cast<uint64_t>(generation) << 32 | slot};
}

void AudioService::DestroySource(AudioSourceId id) {
    Impl::Source* s = _impl->Find(id);
    if (!s) return;
    _impl->HandOver(*s, false);
    if (s->al) alDeleteSources(1, &s->al);
    uint32_t generation = s->generation + 1;
    *s = Impl::Source{};
    s->generation = generation;
    _impl->freeSlots.push_back(SlotOf(id));
}

bool AudioService::IsValid(AudioSourceId id) const {
    return _impl->Find(id) != nullptr;
}

void AudioService::SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
    Impl::Source* s = _impl->Find(id);
    if (!s || s->clip == clip) return;
    Stop(id);
    s->clip = std::move(clip);
    if (s->al) {
        ALuint buffer = s->clip ? _impl->BufferFor(s->clip) : 0;
        alSourcei(s->al, AL_BUFFER, static_cast<ALint>(buffer));
    }
}

std::shared_ptr<const AudioClip> AudioService::Clip(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->clip : nullptr;
}

void AudioService::SetVolume(AudioSourceId id, float volume) {
    Impl::Source* s = _impl->Find(id);
    float v = std::isnan(volume) ? 0.0f : Clamp01(volume);
    if (!s || s->volume == v) return;
    s->volume = v;
    if (s->al) alSourcef(s->al, AL_GAIN, s->volume);
}

float AudioService::Volume(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->volume : 1.0f;
}

void AudioService::SetPitch(AudioSourceId id, float pitch) {
    Impl::Source* s = _impl->Find(id);
    float p = std::isnan(pitch) ? 1.0f : Clamp(pitch, 0.0f, maxPitch);
    if (!s || s->pitch == p) return;
    s->pitch = p;
    if (s->al) alSourcef(s->al, AL_PITCH, s->pitch);
}

float AudioService::Pitch(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->pitch : 1.0f;
}

void AudioService::SetLoop(AudioSourceId id, bool loop) {
    Impl::Source* s = _impl->Find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    if (s->al) alSourcei(s->al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioService::Loop(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s && s->loop;
}

void AudioService::SetPosition(AudioSourceId id, Vec3 position) {
    Impl::Source* s = _impl->Find(id);
    if (!s || s->position == position) return;
    s->position = position;
    _impl->ApplyPlacement(*s);
}

Vec3 AudioService::Position(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->position : Vec3(0);
}

void AudioService::SetSpatialBlend(AudioSourceId id, float blend) {
    Impl::Source* s = _impl->Find(id);
    float b = std::isnan(blend) ? 0.0f : Clamp01(blend);
    if (!s || s->spatialBlend == b) return;
    s->spatialBlend = b;
    _impl->ApplyPlacement(*s);
}

void AudioService::SetReferenceDistance(AudioSourceId id, float distance) {
    Impl::Source* s = _impl->Find(id);
    float d = std::isfinite(distance) ? Clamp(distance, 0.01f, 1e6f) : 1.0f;
    if (!s || s->referenceDistance == d) return;
    s->referenceDistance = d;
    if (s->al) alSourcef(s->al, AL_REFERENCE_DISTANCE, d);
}

float AudioService::ReferenceDistance(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->referenceDistance : 1.0f;
}

float AudioService::SpatialBlend(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    return s ? s->spatialBlend : 0.0f;
}

void AudioService::Play(AudioSourceId id) {
    Impl::Source* s = _impl->Find(id);
    if (!s || !s->clip) return;
    if (s->al) {
        // The old play fades out on its own voice; the new one starts from the clip's start.
        _impl->HandOver(*s, true);
        alSourceRewind(s->al);
        alSourcei(s->al, AL_SAMPLE_OFFSET, static_cast<ALint>(s->clip->StartFrame()));
        alSourcePlay(s->al);
    } else {
        s->playing = true;
        s->time = 0;
    }
}

void AudioService::Stop(AudioSourceId id) {
    Impl::Source* s = _impl->Find(id);
    if (!s) return;
    _impl->HandOver(*s, true);
    s->playing = false;
    s->time = 0;
}

bool AudioService::IsPlaying(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    if (!s) return false;
    if (!s->al) return s->playing;
    ALint state = AL_STOPPED;
    alGetSourcei(s->al, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioService::PlaybackTime(AudioSourceId id) const {
    const Impl::Source* s = _impl->Find(id);
    if (!s) return 0;
    if (!s->al) return static_cast<float>(s->time);
    ALfloat t = 0;
    alGetSourcef(s->al, AL_SEC_OFFSET, &t);
    return t;
}

void AudioService::SetListener(Vec3 position, Quat rotation) {
    _impl->listenerPosition = position;
    _impl->listenerRotation = rotation;
    if (!_impl->HasAl()) return;
    ALfloat p[3];
    ToAl(position, p);
    alListenerfv(AL_POSITION, p);
    ALfloat orientation[6];
    ToAl(Rotate(rotation, axis::Forward), orientation);
    ToAl(Rotate(rotation, axis::Up), orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
    // Partly spatial sources are placed relative to the listener, so they follow it.
    for (const auto& s : _impl->sources)
        if ((s.generation & 1u) && s.spatialBlend > 0 && s.spatialBlend < 1) _impl->ApplyPlacement(s);
}

void AudioService::SetMasterVolume(float volume) {
    _impl->masterVolume = std::isnan(volume) ? 0.0f : Clamp01(volume);
    if (_impl->HasAl()) alListenerf(AL_GAIN, _impl->masterVolume);
}

float AudioService::MasterVolume() const {
    return _impl->masterVolume;
}

void AudioService::PauseAll() {
    _impl->paused = true;
    _impl->output.Pause();
}

void AudioService::ResumeAll() {
    _impl->paused = false;
    _impl->output.Resume();
}

bool AudioService::IsPaused() const {
    return _impl->paused;
}

void AudioService::Update(float seconds) {
    if (!(seconds > 0)) return;
    _impl->output.Advance(seconds);
    if (_impl->paused) return;
    if (_impl->HasAl()) _impl->StepFades();
    _impl->Advance(seconds);
    // Expired clips are rare (level changes); a sweep every second or so is plenty.
    if (_impl->HasAl() && ++_impl->framesSincePurge >= 60) {
        _impl->framesSincePurge = 0;
        _impl->PurgeBuffers();
    }
}

} // namespace platform
