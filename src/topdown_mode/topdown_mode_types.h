#pragma once
// Registers by name every type of ironstride_topdown_mode (the mode's flow, level filling, goal and
// alarm), so that content files find them. Programs that link the library call it once at start
// (again is harmless).
namespace game {

void RegisterTopDownModeTypes();

} // namespace game
