#pragma once
// Animation: clips (animation_clip.h), controllers (animator_controller.h) and the Animator component
// that plays them (animator.h).
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
