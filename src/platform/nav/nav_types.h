#pragma once
// Registers by name the navigation surface component of ironstride_nav_components. Programs that link
// the library call it once at start (again is harmless).
namespace platform {

void RegisterNavTypes();

} // namespace platform
