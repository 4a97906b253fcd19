#include "combat/joystick_logic.h"

#include "platform/app/log.h"
#include "platform/input/input_module.h"
#include "platform/ui/ui_components.h"
#include "view/camera_feature.h"

#include <cmath>
#include <vector>

namespace game {

void JoystickLogic::Describe(platform::TypeBuilder<JoystickLogic>& t) {
    t.RuntimeField("_mainCamera", &JoystickLogic::_mainCamera);
    t.RuntimeField("_joystickSensitivity", &JoystickLogic::_joystickSensitivity);
    t.RuntimeField("_startPoint", &JoystickLogic::_startPoint);
    t.RuntimeField("_endPoint", &JoystickLogic::_endPoint);
}

void JoystickLogic::OnCreate() {
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    std::string problem = "no camera rig in CameraSystem's data (CameraObject)";
    platform::Camera* camera = rig ? rig->UsableCamera(problem) : nullptr;
    const float sensitivity = JoystickSystem::Settings().sensitivity;
    if (!camera) {
        // Dividing the drag by a width of 0 would make the deflection NaN for the rest of the press.
        platform::log::Error("JoystickLogic: " + problem + "; the joystick does not steer");
        return;
    }
    if (!(sensitivity > 0)) { // refused at load; only a settings record made in code gets here
        platform::log::Error("JoystickLogic: sensitivity must be above 0; the joystick does not steer");
        return;
    }
    _mainCamera = camera;
    _joystickSensitivity = static_cast<float>(camera->pixelWidth()) / sensitivity;
}

void JoystickLogic::OnFrame() {
    JoystickData& data = JoystickSystem::Data();
    const platform::Input& input = scene().Module<platform::InputModule>().input();
    if (data.blockInput) {
        if (input.GetPointerUp()) data.blockInput = false;
        return;
    }
    const platform::Vec3 pointer(input.PointerPosition(), 0);
    if (input.GetPointerDown()) {
        if (IsOverUI()) {
            data.blockInput = true;
            return;
        }
        data.mousePressed = true;
        _startPoint = pointer;
    }
    // Only a press this joystick saw begin steers: one held across a scene load has no start point
    // here, and measuring it from the origin would throw the deflection to full at once.
    if (input.GetPointer() && data.mousePressed) {
        _endPoint = pointer;
        if (_joystickSensitivity > 0) {
            data.direct += (pointer - _startPoint) / _joystickSensitivity;
            if (platform::Length(data.direct) > 1) data.direct = platform::Normalize(data.direct);
            data.value = platform::Length(data.direct);
        }
        _startPoint = pointer;
    }
    if (input.GetPointerUp()) {
        data.mousePressed = false;
        data.direct = platform::Vec3(0);
        data.value = 0;
    }
}

bool JoystickLogic::IsOverUI() {
    platform::Scene* scene = platform::Scene::Current();
    if (!scene) return false;
    // The event system may have run first this frame and handed the press to a button that then hid
    // itself (the battle-start button does): the press still belongs to the UI.
    platform::UIEventSystem* events = platform::UIEventSystem::Current();
    if (events && events->PressBeganOverUI()) return true;
    PointerEventData pointerData{events, {}};
    for (const platform::Touch& touch : scene->Module<platform::InputModule>().input().Touches()) {
        pointerData.position = touch.position;
        if (CheckCanvas(pointerData)) return true;
    }
    return false;
}

bool JoystickLogic::CheckCanvas(const PointerEventData& pointerData) {
    if (!pointerData.eventSystem) return false;
    std::vector<platform::UIGraphic*> results;
    pointerData.eventSystem->Raycast(pointerData.position, results);
    for (platform::UIGraphic* hit : results)
        if (hit && hit->GetComponent<platform::UIGraphic>()) return true;
    return false;
}

} // namespace game
