/*
 * Emits particles in bursts, ages and moves them on each step, and works out colour and size from
 * age on request. Speed, lifetime and start size are fixed at birth; drag, gravity, end size and
 * colours are read live, so editing those settings alters particles already in flight.
 */
#include "platform/render/particles.h"

namespace platform {

float ParticleSimulation::Random01() {
    // xorshift32: visual noise only, kept apart from the game's seeded generator so effects never
    // shift the game's random sequence.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(_random >> 8) / static_cast<float>(1u << 24);
}

void ParticleSimulation::Burst(int count, Vec3 position, Vec3 direction) {
    Vec3 dir = Normalize(direction);
    if (dir == Vec3(0)) dir = axis::Up;
    // An up vector parallel to the direction would leave the roll undefined.
    const Quat toDir = LookRotation(dir, std::fabs(dir.y) > 0.99f ? axis::Forward : axis::Up);
    // 180 degrees gives -1, so z below spans the whole sphere; 90 gives 0, a hemisphere.
    const float cosMax = std::cos(Clamp(settings.spreadAngle, 0.0f, 180.0f) * Deg2Rad);
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < settings.maxParticles; ++i) {
        // Uniform over the spherical cap around +z, then turned onto the burst direction.
        float z = 1.0f - Random01() * (1.0f - cosMax);
        float phi = Random01() * 2.0f * Pi;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
        Particle p;
        p.position = position;
        p.velocity = Rotate(toDir, local) * Range(settings.speed);
        p.age = 0;
        // The floor keeps age / lifetime from dividing by zero.
        p.lifetime = std::max(Range(settings.lifetime), 1e-3f);
        p.size = Range(settings.startSize);
        _particles.push_back(p);
    }
}

void ParticleSimulation::Step(float seconds) {
    // Drag 1.5 over 0.1 s keeps 0.85; the clamp stops long steps reversing the velocity.
    const float keep = std::max(0.0f, 1.0f - settings.drag * seconds);
    size_t alive = 0;
    for (Particle& p : _particles) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity = p.velocity * keep + Vec3(0, -settings.gravity * seconds, 0);
        p.position += p.velocity * seconds;
        // Compacts survivors in place, in order; the write index never passes the read position.
        _particles[alive++] = p;
    }
    _particles.resize(alive);
}

Color ParticleSimulation::ColorOf(const Particle& p) const {
    float t = Clamp01(p.age / p.lifetime);
    return settings.startColor + (settings.endColor - settings.startColor) * t;
}

float ParticleSimulation::SizeOf(const Particle& p) const {
    float t = Clamp01(p.age / p.lifetime);
    return p.size * (1.0f + (settings.endSize - 1.0f) * t);
}

} // namespace platform
