#pragma once
// Registers by name every type of ironstride_topdown (hero, items, guards, vision cones, paths), so that
// content files and the inspector find them. Programs that link the library call it once at start
// (again is harmless).
namespace game {

void RegisterTopdownTypes();

} // namespace game
