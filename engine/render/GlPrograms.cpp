/*
 * Compiles and links the GL 3.3 shader program and looks up its uniform locations. Build runs both
 * stages through Compile, links them and stores the finished record only when all of it succeeded;
 * Program hands that record out until Destroy. Build and Destroy need a current GL context.
 * Uniform names must match between the shader text and the lookups: an unknown name gives -1, and
 * GL silently ignores values set there.
 */
#include "engine/render/GlPrograms.h"

#include <epoxy/gl.h>

namespace Engine {

namespace {

// One vertex and one fragment stage serve every kind; switches pick the kind's terms.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uTextureTransform;  // scale xy, offset zw
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec4 view = uView * world;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vColor = aColor;
  vDepth = view.z;
  gl_Position = uProjection * view;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uLit;
uniform vec4 uAmbient;
uniform vec3 uLightDirection;
uniform vec4 uLightColor;
uniform bool uFogOn;
uniform vec4 uFogColor;
uniform vec2 uFogRange;  // start, end in metres
uniform bool uUseVertexColor;
uniform bool uDistanceField;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  vec4 color = uColor;
  if (uDistanceField) {
    float coverage = smoothstep(0.45, 0.55, texel.a);
    color.a *= coverage;
  } else {
    color *= texel;
  }
  if (uUseVertexColor) color *= vColor;
  if (uLit) {
    float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    color.rgb *= uAmbient.rgb + uLightColor.rgb * diffuse;
  }
  if (uFogOn) {
    float span = max(uFogRange.y - uFogRange.x, 1e-4);
    float visible = clamp((uFogRange.y - abs(vDepth)) / span, 0.0, 1.0);
    color.rgb = mix(uFogColor.rgb, color.rgb, visible);
  }
  fragColor = color;
}
)";

// Returns 0 on failure, which is no valid shader name; the failed shader is already deleted, so
// the caller owns only a non-zero result.
unsigned Compile(GLenum stage, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool GlPrograms::Build(std::string& error) {
  const unsigned vertex = Compile(GL_VERTEX_SHADER, kVertex, error);
  // Skipped when the vertex stage failed, so that stage's log stays in the error.
  const unsigned fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragment, error) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // GL keeps attached shaders until the program goes, so deleting them here leaves only the
  // program to free.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("program does not link: ") + log;
    glDeleteProgram(program);
    return false;
  }
  GlProgram p;
  p.id = program;
  p.model = glGetUniformLocation(program, "uModel");
  p.view = glGetUniformLocation(program, "uView");
  p.projection = glGetUniformLocation(program, "uProjection");
  p.color = glGetUniformLocation(program, "uColor");
  p.texture = glGetUniformLocation(program, "uTexture");
  p.textureTransform = glGetUniformLocation(program, "uTextureTransform");
  p.lit = glGetUniformLocation(program, "uLit");
  p.ambient = glGetUniformLocation(program, "uAmbient");
  p.lightDirection = glGetUniformLocation(program, "uLightDirection");
  p.lightColor = glGetUniformLocation(program, "uLightColor");
  p.fogOn = glGetUniformLocation(program, "uFogOn");
  p.fogColor = glGetUniformLocation(program, "uFogColor");
  p.fogRange = glGetUniformLocation(program, "uFogRange");
  p.useVertexColor = glGetUniformLocation(program, "uUseVertexColor");
  p.distanceField = glGetUniformLocation(program, "uDistanceField");
  // Replaces the old record without deleting its program, so call Destroy before building again.
  program_ = p;
  return true;
}

void GlPrograms::Destroy() {
  if (program_.id) glDeleteProgram(program_.id);
  // The id goes back to 0, so a second call does nothing.
  program_ = {};
}

}  // namespace Engine
