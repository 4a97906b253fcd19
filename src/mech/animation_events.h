#pragma once
// On the mech's model, beside its animation controller: the walking clip's step events call
// FootStep, which alternates two sources so that a step can start while the last one still sounds.
#include "audio/sound_feature.h"

namespace game {

class AnimationEvents : public platform::Component {
  public:
    void FootStep();
    static void Describe(platform::TypeBuilder<AnimationEvents>& t);

  private:
    platform::Ref<SoundObject> _soundLeft, _soundRight; // made on first use
    int32_t _index = 0;                                 // 0: the left source plays next
};

} // namespace game
