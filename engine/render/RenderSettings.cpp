/*
 * Holds the fog and ambient light as one static state shared by every caller. Setters store values
 * as given, without checking ranges or that the fog's start lies before its end.
 */
#include "engine/render/RenderSettings.h"

namespace Engine {

namespace {

struct State {
  FogSettings fog;
  Color ambient{0.2f, 0.2f, 0.2f, 1};
};

// Built on first use, so calls from other static initialisers find it ready.
State& Current() {
  static State state;
  return state;
}

}  // namespace

bool RenderSettings::Fog() { return Current().fog.enabled; }
void RenderSettings::SetFog(bool enabled) { Current().fog.enabled = enabled; }
Color RenderSettings::FogColor() { return Current().fog.color; }
void RenderSettings::SetFogColor(const Color& color) { Current().fog.color = color; }
float RenderSettings::FogStartDistance() { return Current().fog.startDistance; }
void RenderSettings::SetFogStartDistance(float metres) { Current().fog.startDistance = metres; }
float RenderSettings::FogEndDistance() { return Current().fog.endDistance; }
void RenderSettings::SetFogEndDistance(float metres) { Current().fog.endDistance = metres; }
Color RenderSettings::AmbientLight() { return Current().ambient; }
void RenderSettings::SetAmbientLight(const Color& color) { Current().ambient = color; }
// Returns a copy, so a pass that stored it keeps its fog when the settings change later.
FogSettings RenderSettings::CurrentFog() { return Current().fog; }
// Assigning a fresh State restores the defaults declared in the structs, for fog and ambient light
// together.
void RenderSettings::Reset() { Current() = State{}; }

}  // namespace Engine
