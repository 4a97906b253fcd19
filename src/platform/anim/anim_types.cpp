/*
 * Registers the clip, the animator and the animator controller with the type system in one call.
 */
#include "platform/anim/anim_types.h"

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"

namespace platform {

void RegisterAnimTypes() {
    TypeOf<AnimationClip>();
    TypeOf<Animator>();
    TypeOf<AnimatorController>();
}

} // namespace platform
