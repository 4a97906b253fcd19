#pragma once
// The maths value types by name only: enough to declare a member or a parameter of one, or to pick a
// field codec. glm's declarations preprocess to about 5k lines against 61k for math.h, which every
// file doing arithmetic on them includes instead.
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/fwd.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;
using Color = glm::vec4; // linear RGBA, 0..1

} // namespace platform
