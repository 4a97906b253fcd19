#pragma once
// Registers by name every type of ironstride_core: its components, assets and records, so that content
// files and the inspector find them. Programs that link the library call it once at start (again
// is harmless).
namespace game {

void RegisterCoreTypes();

} // namespace game
