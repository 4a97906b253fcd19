#pragma once
// The scene's side of sound: an AudioSource component per sound player, one AudioListener (usually on
// the camera), and the scene module that follows them into the AudioService once per frame.
#include "platform/audio/audio.h"
#include "platform/scene/scene.h"

#include <vector>

namespace platform {

class AudioSource : public Component {
  public:
    AssetRef<AudioClip> clip;
    float volume = 1; // 0..1
    float pitch = 1;  // playback rate, 0..4
    bool loop = false;
    bool playOnAwake = false; // plays when enabled
    float spatialBlend = 0;   // 0: 2D, 1: 3D at this object's position
    float referenceDistance = 1; // world units heard at full volume, for 3D

    // Field changes reach the service by the end of the frame; Play and Stop take effect at once,
    // with the fields as they are then.
    void Play();
    void Stop();
    bool isPlaying() const;
    float time() const; // seconds into the clip

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override; // stops: a disabled player is silent
    void OnDestroy() override;

    static void Describe(TypeBuilder<AudioSource>& t);

  private:
    friend class AudioModule;
    void Push(AudioService& audio) const; // fields and position into the service
    AudioSourceId _id;
};

class AudioListener : public Component {
  public:
    void OnCreate() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<AudioListener>&) {}
};

// Per scene: keeps the service in step with the components. Uses the service given to Attach, else
// the process's live one (AudioService::Live), else a silent one of its own. The service must
// outlive the scenes that use it.
class AudioModule : public SceneModule {
  public:
    void Attach(AudioService& service);
    AudioService& Service();

    void BeginFrame(Scene& scene) override; // mirrors the scene's pause and a time scale of 0
    void EndFrame(Scene& scene) override;   // positions, listener, then Update(unscaled frame time)

  private:
    friend class AudioSource;
    friend class AudioListener;
    AudioService* _service = nullptr;
    std::unique_ptr<AudioService> _ownSilent;
    bool _pausedByScene = false;
    std::vector<AudioSource*> _sources;     // created and not yet destroyed, creation order
    std::vector<AudioListener*> _listeners; // the first active one hears
};

} // namespace platform
