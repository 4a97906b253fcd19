#pragma once
// Registers by name the curve components of ironstride_bezier. Programs that link the library call it
// once at start (again is harmless).
namespace platform {

void RegisterBezierTypes();

} // namespace platform
