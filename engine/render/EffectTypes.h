#pragma once
// Registration of lines, trails and particle systems for scene files:
//   {"type": "Engine.ParticleSystem", "fields": {"main": {"duration": 2, "loop": false,
//     "startLifetime": {"mode": "TwoConstants", "constantMin": 0.5, "constantMax": 1}},
//     "emission": {"rateOverTime": {"constantMax": 0}, "bursts": [{"time": 0, "count": 20}]},
//     "shape": {"shapeType": "Sphere", "radius": 0.5}}}
// Curve and gradient forms are set by code; files give constants and two-constant picks. Called
// by RegisterRenderTypes.

namespace Engine {

void RegisterEffectTypes();

}  // namespace Engine
