#pragma once
// Bursts of camera-facing billboards for hits and destruction. Simulated on the CPU: a burst of a few
// hundred particles costs microseconds per frame and one draw call per emitter.
#include "platform/math/math.h"

#include <cstdint>
#include <vector>

namespace platform {

struct ParticleSettings {
    Vec2 lifetime{0.4f, 0.8f};  // seconds, drawn from [min, max] per particle
    Vec2 speed{2.0f, 6.0f};     // world units per second
    Vec2 startSize{0.2f, 0.4f}; // world units across
    float endSize = 0.0f;       // multiplies the start size at the end of life
    Color startColor{1, 0.85f, 0.4f, 1};
    Color endColor{1, 0.2f, 0.05f, 0};
    float spreadAngle = 180.0f; // degrees off the burst direction: 180 is every direction
    float gravity = 4.0f;       // world units per second squared, downwards
    float drag = 1.5f;          // fraction of speed lost per second
    int maxParticles = 512;     // bursts beyond this replace nothing and are dropped
};

class ParticleSimulation {
  public:
    explicit ParticleSimulation(uint32_t seed = 1) : _random(seed ? seed : 1) {}

    ParticleSettings settings;

    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size;
    };

    void Burst(int count, Vec3 position, Vec3 direction = axis::Up);
    // Ages and moves the particles by `seconds`; expired ones are removed.
    void Step(float seconds);
    void Clear() { _particles.clear(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    bool Alive() const { return !_particles.empty(); }

    // Colour and size of a particle now, from settings.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

  private:
    float Random01();
    float Range(Vec2 r) { return r.x + (r.y - r.x) * Random01(); }
    std::vector<Particle> _particles;
    uint32_t _random;
};

} // namespace platform
