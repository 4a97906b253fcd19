#pragma once
// A two-point slide of a UI element between two anchored positions, started forward or back from
// wherever the element stands (bound to buttons or animation events by the designer).
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

namespace game {

enum class TypeUIAnimation { None = 0, Move = 1 };
void Describe(platform::EnumBuilder<TypeUIAnimation>& e);

class UIAnimator : public platform::Component {
  public:
    TypeUIAnimation Type = TypeUIAnimation::None; // informational
    float Duration = 1;                           // seconds for the whole slide from MoveStart to MoveEnd
    platform::Vec2 MoveStart{0};                  // anchored positions, canvas units
    platform::Vec2 MoveEnd{0};

    void OnCreate() override;
    void OnLateFrame() override;
    void PlayForward() { _direct = 1; }
    void PlayBack() { _direct = -1; }
    int direction() const { return _direct; }

    static void Describe(platform::TypeBuilder<UIAnimator>& t);

  private:
    platform::Ref<platform::UIRect> _rt;
    platform::Vec2 _step{0}; // canvas units per second
    int _direct = 0;         // 0 idle, 1 towards MoveEnd, -1 towards MoveStart
};

} // namespace game
