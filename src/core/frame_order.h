#pragma once
// The order of the late-frame passes that read what another one writes in the same frame, as each
// type declares it (`static constexpr int FrameOrder = frame_order::…;`). Lower runs first; every
// other component runs at 0, before all of these, in the order it joined the scene (walking, battle
// point detection, unit movement and fire, the cockpit's jolts, the screens).
namespace game::frame_order {

inline constexpr int BattleFail = 100;  // BattleFailLogic: unit distances after the units have moved
inline constexpr int MechTurn = 200;    // MechAimLogic: the mech turns toward the battle point
inline constexpr int CockpitTurn = 300; // MechCockpitRotateLogic: the cockpit turns by the joystick
inline constexpr int AimRay = 400;      // AimLogic: the ray from the pilot's eye of the turned cockpit
inline constexpr int WeaponsAim = 500;  // WeaponsAimLogic: the guns look at this frame's aim point
inline constexpr int Fire = 600;        // WeaponsFireLogic: shots leave the aimed fire points
inline constexpr int Reload = 700;      // WeaponsReloadLogic: after the shot that ran a gun dry
inline constexpr int Bullets = 800;     // BulletsLogic: this frame's shots fly at once
inline constexpr int Panels = 900;      // CockpitUILogic: ammunition, selection and reload as left
inline constexpr int Camera = 1000;     // CameraFollowLogic: the camera takes the final pose
inline constexpr int Hud = 1100;        // CockpitHudLogic: markers projected through the placed camera

} // namespace game::frame_order
