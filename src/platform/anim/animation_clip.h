#pragma once
// Keyframed clips: channels that drive one property of the animated object or of a named descendant,
// and events that call a named operation of the animated object's components at a clip time. A clip
// is its own asset (AnimationClip, JSON {"$type": "AnimationClip", ...}) or embedded in a controller
// state (AnimClip).
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AnimProperty : uint8_t {
    LocalPosition, // keys [seconds, x, y, z]
    LocalRotation, // keys [seconds, pitch, yaw, roll] in degrees; slerped between keys
    LocalScale,    // keys [seconds, x, y, z]
    Active,        // keys [seconds, 0 or 1]; a step: a key holds until the next one
    MaterialFloat, // keys [seconds, value]; the property named by `materialProperty`
};
void Describe(EnumBuilder<AnimProperty>& e);

struct AnimChannel {
    // Child names from the animated object down, separated by "/" ("Body/Turret"); "" is the animated
    // object itself. Inactive children count.
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::string materialProperty; // MaterialFloat only: the material's float ("Length")
    // In time order; values are linear between keys and held before the first and after the last.
    std::vector<std::vector<float>> keys;
    static void Describe(TypeBuilder<AnimChannel>& t);
};

struct AnimEventKey {
    float time = 0;        // seconds into the clip
    std::string operation; // a registered operation of a component on the animated object ("FootStep")
    static void Describe(TypeBuilder<AnimEventKey>& t);
};

struct AnimClip {
    float length = 0;  // seconds; 0: the time of the last key or event
    bool loop = false; // false: the clip holds its last pose once played
    std::vector<AnimChannel> channels;
    std::vector<AnimEventKey> events;

    // The playing length: `length`, or the last key's or event's time when that is 0.
    float Duration() const;
    bool empty() const { return channels.empty() && events.empty(); }
    // False with "<JSON pointer>: <expectation>" (pointers start at `pointer`) for a negative time, keys
    // out of order or of the wrong size, a material channel without a property name, an event
    // without an operation or past the end.
    bool Validate(std::string& error, std::string_view pointer = {}) const;
    static void Describe(TypeBuilder<AnimClip>& t);
};

// A clip file: the AnimClip fields at the top level of {"$type": "AnimationClip", ...}.
class AnimationClip : public Asset, public AnimClip {
  public:
    bool Validate(std::string& error) const { return AnimClip::Validate(error); }
    static void Describe(TypeBuilder<AnimationClip>& t);
};

} // namespace platform
