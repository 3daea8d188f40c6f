/*
 * Describes particle systems, lines and trails to the type registry, so that scene files can name
 * them and set their values. Enums are given as pairs of name and value, structs as named fields,
 * and components through RegisterComponent with their base, values and callable methods. The order
 * runs from the inside out: an enum comes before the type that holds it, and the particle modules
 * come before the particle system. The particle system binds its module members directly, while
 * the line, trail and particle renderers go through getters and setters.
 */
#include "engine/render/EffectTypes.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

void RegisterEffectTypes() {
  // The strings are what scene files contain, so they have to stay the same even when a C++ name
  // changes. Files hold an enum value by its name, so reordering the C++ enumerators does not
  // change what a file means.
  Types::RegisterEnum<ParticleSystemCurveMode>("Engine.ParticleSystemCurveMode")
      .Value("Constant", ParticleSystemCurveMode::Constant)
      .Value("TwoConstants", ParticleSystemCurveMode::TwoConstants);
  // The alias is given no member of its own, only its place right after constantMax, so keep the
  // two together and add new fields before them.
  Types::Register<MinMaxCurve>("Engine.MinMaxCurve")
      .Field("mode", &MinMaxCurve::mode)
      .Field("constantMin", &MinMaxCurve::constantMin)
      .Field("constantMax", &MinMaxCurve::constantMax)
      .Alias("constant");
  Types::RegisterEnum<ParticleSystemGradientMode>("Engine.ParticleSystemGradientMode")
      .Value("Color", ParticleSystemGradientMode::Color)
      .Value("TwoColors", ParticleSystemGradientMode::TwoColors);
  // Laid out like the curve above: a mode, a lower and an upper value, and an alias that follows
  // the upper one.
  Types::Register<MinMaxGradient>("Engine.MinMaxGradient")
      .Field("mode", &MinMaxGradient::mode)
      .Field("colorMin", &MinMaxGradient::colorMin)
      .Field("colorMax", &MinMaxGradient::colorMax)
      .Alias("color");
  // Stands before the emission module, whose bursts are made of these.
  Types::Register<ParticleBurst>("Engine.ParticleBurst")
      .Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Field("cycles", &ParticleBurst::cycles)
      .Field("interval", &ParticleBurst::interval);
  Types::RegisterEnum<ParticleSystemSimulationSpace>("Engine.ParticleSystemSimulationSpace")
      .Value("Local", ParticleSystemSimulationSpace::Local)
      .Value("World", ParticleSystemSimulationSpace::World);
  Types::RegisterEnum<ParticleSystemCullingMode>("Engine.ParticleSystemCullingMode")
      .Value("Automatic", ParticleSystemCullingMode::Automatic)
      .Value("PauseAndCatchup", ParticleSystemCullingMode::PauseAndCatchup)
      .Value("Pause", ParticleSystemCullingMode::Pause)
      .Value("AlwaysSimulate", ParticleSystemCullingMode::AlwaysSimulate);
  using Main = ParticleSystem::MainModule;
  // Mixes plain values with curves: duration is a single number, whereas startLifetime takes a
  // nested object with a mode and its constants. The short local name only shortens the member
  // pointers; the registered name is the full nested one.
  Types::Register<Main>("Engine.ParticleSystem.MainModule")
      .Field("duration", &Main::duration)
      .Field("loop", &Main::loop)
      .Field("startDelay", &Main::startDelay)
      .Field("startLifetime", &Main::startLifetime)
      .Field("startSpeed", &Main::startSpeed)
      .Field("startSize", &Main::startSize)
      .Field("startRotation", &Main::startRotation)
      .Field("startColor", &Main::startColor)
      .Field("gravityModifier", &Main::gravityModifier)
      .Field("simulationSpace", &Main::simulationSpace)
      .Field("maxParticles", &Main::maxParticles)
      .Field("playOnAwake", &Main::playOnAwake)
      .Field("cullingMode", &Main::cullingMode);
  using Emission = ParticleSystem::EmissionModule;
  // The rates and the bursts are separate keys, so a file can set the rate to zero and emit by
  // bursts alone.
  Types::Register<Emission>("Engine.ParticleSystem.EmissionModule")
      .Field("enabled", &Emission::enabled)
      .Field("rateOverTime", &Emission::rateOverTime)
      .Field("rateOverDistance", &Emission::rateOverDistance)
      .Field("bursts", &Emission::bursts);
  Types::RegisterEnum<ParticleSystemShapeType>("Engine.ParticleSystemShapeType")
      .Value("Sphere", ParticleSystemShapeType::Sphere)
      .Value("Cone", ParticleSystemShapeType::Cone)
      .Value("Box", ParticleSystemShapeType::Box)
      .Value("Mesh", ParticleSystemShapeType::Mesh);
  // The C++ type stands outside ParticleSystem, yet it is registered under a module name, so files
  // address it in the same way as the other modules.
  Types::Register<ParticleShape>("Engine.ParticleSystem.ShapeModule")
      .Field("enabled", &ParticleShape::enabled)
      .Field("shapeType", &ParticleShape::shapeType)
      .Field("radius", &ParticleShape::radius)
      .Field("angle", &ParticleShape::angle)
      .Field("scale", &ParticleShape::scale);
  using Size = ParticleSystem::SizeOverLifetimeModule;
  // The switch and the value are separate keys; registering the size does not tie it to the
  // enabled flag. The colour and velocity modules below follow the same pattern.
  Types::Register<Size>("Engine.ParticleSystem.SizeOverLifetimeModule")
      .Field("enabled", &Size::enabled)
      .Field("size", &Size::size);
  using Tint = ParticleSystem::ColorOverLifetimeModule;
  Types::Register<Tint>("Engine.ParticleSystem.ColorOverLifetimeModule")
      .Field("enabled", &Tint::enabled)
      .Field("color", &Tint::color);
  using Velocity = ParticleSystem::VelocityOverLifetimeModule;
  // The axes are three fields and not one vector, so each has its own key.
  Types::Register<Velocity>("Engine.ParticleSystem.VelocityOverLifetimeModule")
      .Field("enabled", &Velocity::enabled)
      .Field("x", &Velocity::x)
      .Field("y", &Velocity::y)
      .Field("z", &Velocity::z);
  // The modules are bound as members, so no setter of the particle system takes part when the
  // registry writes one. A setting that needs a reaction to its change would have to be registered
  // as a property instead.
  RegisterComponent<ParticleSystem>("Engine.ParticleSystem")
      .Base<Component>()
      .Field("main", &ParticleSystem::main_)
      .Field("emission", &ParticleSystem::emission_)
      .Field("shape", &ParticleSystem::shape_)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_)
      .Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime_)
      .Method("Play", &ParticleSystem::Play)
      .Method("Pause", &ParticleSystem::Pause)
      .Method("Clear", &ParticleSystem::Clear);
  Types::RegisterEnum<ParticleSystemRenderMode>("Engine.ParticleSystemRenderMode")
      .Value("Billboard", ParticleSystemRenderMode::Billboard)
      .Value("Mesh", ParticleSystemRenderMode::Mesh);
  // Bound through the accessors, so a value coming from the registry takes the same path through
  // SetRenderMode as one set by code.
  RegisterComponent<ParticleSystemRenderer>("Engine.ParticleSystemRenderer")
      .Base<Component>()
      .Property("renderMode", &ParticleSystemRenderer::RenderMode, &ParticleSystemRenderer::SetRenderMode);
  Types::RegisterEnum<LineTextureMode>("Engine.LineTextureMode")
      .Value("Stretch", LineTextureMode::Stretch)
      .Value("Tile", LineTextureMode::Tile);
  // The points are one property: they are read as a whole through Positions and replaced as a
  // whole through SetPositions.
  RegisterComponent<LineRenderer>("Engine.LineRenderer")
      .Base<Component>()
      .Property("positions", &LineRenderer::Positions, &LineRenderer::SetPositions)
      .Property("useWorldSpace", &LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace)
      .Property("startWidth", &LineRenderer::StartWidth, &LineRenderer::SetStartWidth)
      .Property("endWidth", &LineRenderer::EndWidth, &LineRenderer::SetEndWidth)
      .Property("widthMultiplier", &LineRenderer::WidthMultiplier, &LineRenderer::SetWidthMultiplier)
      .Property("startColor", &LineRenderer::StartColor, &LineRenderer::SetStartColor)
      .Property("endColor", &LineRenderer::EndColor, &LineRenderer::SetEndColor)
      .Property("textureMode", &LineRenderer::TextureMode, &LineRenderer::SetTextureMode);
  // Only the settings are registered, not the trail's points. Clear is registered as a method, so
  // it can be reached by name.
  RegisterComponent<TrailRenderer>("Engine.TrailRenderer")
      .Base<Component>()
      .Property("time", &TrailRenderer::Time, &TrailRenderer::SetTime)
      .Property("startWidth", &TrailRenderer::StartWidth, &TrailRenderer::SetStartWidth)
      .Property("endWidth", &TrailRenderer::EndWidth, &TrailRenderer::SetEndWidth)
      .Property("startColor", &TrailRenderer::StartColor, &TrailRenderer::SetStartColor)
      .Property("endColor", &TrailRenderer::EndColor, &TrailRenderer::SetEndColor)
      .Property("minVertexDistance", &TrailRenderer::MinVertexDistance, &TrailRenderer::SetMinVertexDistance)
      .Property("emitting", &TrailRenderer::Emitting, &TrailRenderer::SetEmitting)
      .Method("Clear", &TrailRenderer::Clear);
}

}  // namespace Engine
