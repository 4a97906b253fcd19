/*
 * Feeds the fields of scene components to an AudioService. A source takes an id from the service
 * when created and gives it back when destroyed; in between, Play pushes its fields at once and
 * EndFrame pushes those of active sources. The lists in AudioModule, which components join and
 * leave themselves, decide what EndFrame visits. Attach has to come before the first source is
 * created, because an id only means something to the service that issued it.
 */
#include "platform/audio/audio_components.h"

#include <algorithm>

namespace platform {

namespace {
// Keeps the order of the remaining items, which for listeners decides who hears.
template <class T> void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume).Range(0, 1);
    t.Field("pitch", &AudioSource::pitch).Range(0, 4);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatialBlend", &AudioSource::spatialBlend).Range(0, 1);
    t.Field("referenceDistance", &AudioSource::referenceDistance).Range(0.01, 1e6);
}

void AudioSource::OnCreate() {
    AudioModule& m = scene().Module<AudioModule>();
    _id = m.Service().CreateSource();
    m._sources.push_back(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioModule& m = scene().Module<AudioModule>();
    m.Service().DestroySource(_id);
    // With the id cleared, a later Play, Stop or time() does nothing or returns zero.
    _id = {};
    Remove(m._sources, this);
}

void AudioSource::Push(AudioService& audio) const {
    // A changed clip stops the source inside the service, so swapping it during play silences the
    // source until the next Play.
    audio.SetClip(_id, clip);
    audio.SetVolume(_id, volume);
    audio.SetPitch(_id, pitch);
    audio.SetLoop(_id, loop);
    audio.SetSpatialBlend(_id, spatialBlend);
    audio.SetReferenceDistance(_id, referenceDistance);
    audio.SetPosition(_id, transform().position());
}

void AudioSource::Play() {
    // A disabled player stays silent; before OnCreate (inactive object, creation batch) it has no source.
    if (!_id || !isActiveAndEnabled()) return;
    AudioService& audio = scene().Module<AudioModule>().Service();
    // Pushed first because the service ignores Play on a source without a clip.
    Push(audio);
    audio.Play(_id);
}

void AudioSource::Stop() {
    if (_id) scene().Module<AudioModule>().Service().Stop(_id);
}

bool AudioSource::isPlaying() const {
    return _id && scene().Module<AudioModule>().Service().IsPlaying(_id);
}

float AudioSource::time() const {
    return _id ? scene().Module<AudioModule>().Service().PlaybackTime(_id) : 0.0f;
}

void AudioListener::OnCreate() {
    scene().Module<AudioModule>()._listeners.push_back(this);
}

void AudioListener::OnDestroy() {
    Remove(scene().Module<AudioModule>()._listeners, this);
}

void AudioModule::Attach(AudioService& service) {
    _service = &service;
}

AudioService& AudioModule::Service() {
    if (_service) return *_service;
    if (AudioService* live = AudioService::Live()) return *(_service = live);
    // With no live service around, the new one registers itself as live, so the next call finds it
    // through Live() and caches it.
    if (!_ownSilent) _ownSilent = std::make_unique<AudioService>(AudioOptions{.output = AudioOutput::Silent});
    return *_ownSilent;
}

void AudioModule::BeginFrame(Scene& scene) {
    // Game time standing still (a time scale of 0: the game's pause) holds the sounds as the app's
    // background does.
    bool paused = scene.paused() || scene.time().timeScale == 0;
    // Acts on changes only, so a PauseAll made directly on the service is not undone every frame.
    if (paused == _pausedByScene) return;
    _pausedByScene = paused;
    if (_pausedByScene)
        Service().PauseAll();
    else
        Service().ResumeAll();
}

void AudioModule::EndFrame(Scene& scene) {
    AudioService& audio = Service();
    // With no active listener, the last placement stays in force.
    for (AudioListener* l : _listeners) {
        if (!l->isActiveAndEnabled()) continue;
        audio.SetListener(l->transform().position(), l->transform().rotation());
        break;
    }
    // Setters compare first, so a source that did not change costs no OpenAL call.
    for (AudioSource* s : _sources)
        if (s->isActiveAndEnabled()) s->Push(audio);
    // Comes last so that offline mixing hears this frame's values; unscaled time keeps slow motion
    // from slowing the sounds.
    audio.Update(scene.time().unscaledDeltaTime);
}

} // namespace platform
