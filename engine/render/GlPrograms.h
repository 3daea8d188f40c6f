#pragma once
// The GL program that draws every shader kind of the fixed set: one program whose switches
// (lit, fog, vertex colour, distance field) each draw sets for its material's kind. Built once
// per context.

#include <string>

namespace Engine {

struct GlProgram {
  unsigned id = 0;
  int model = -1, view = -1, projection = -1;
  int color = -1, texture = -1, textureTransform = -1;
  int lit = -1, ambient = -1, lightDirection = -1, lightColor = -1;
  int fogOn = -1, fogColor = -1, fogRange = -1, useVertexColor = -1, distanceField = -1;
};

class GlPrograms {
 public:
  // False, with `error` holding the compiler's log, when a program does not build.
  bool Build(std::string& error);
  void Destroy();
  const GlProgram& Program() const { return program_; }

 private:
  GlProgram program_;
};

}  // namespace Engine
