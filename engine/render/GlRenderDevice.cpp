/*
 * Draws camera passes with OpenGL and keeps GPU copies of the meshes, textures and render textures
 * they use. Copies are found by resource id and rebuilt when the resource's version differs from
 * the uploaded one. A pass is BeginPass, its Draw calls, then EndPass; EndFrame shows the
 * intermediate frame buffer if one was drawn into and frees copies long unused. Passes without a
 * target texture use that buffer when multisampling or a render size unlike the window's calls for
 * it, and otherwise draw straight to the window. The GL context must be current throughout, the
 * destructor included.
 */
#include "engine/render/GlRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// Copies of resources not drawn for this many frames are freed.
constexpr std::int64_t kUnusedFrames = 120;

// One interleaved vertex of 12 floats, 48 bytes. Upload binds the members to attributes 0 to 3,
// which must match the locations in the vertex shader.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

// The half-float format is chosen first, so the sRGB flag matters only for 8-bit textures.
GLenum ColorFormat(const RenderTexture& t) {
  if (t.Format() == RenderTextureFormat::ARGBHalf) return GL_RGBA16F;
  return t.SRGB() ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

}  // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "the GL context is older than 3.3 (version " + std::to_string(epoxy_gl_version()) + ")";
    return nullptr;
  }
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
  // On failure the device is destroyed half built; that works because GL ignores the deletion of
  // name 0.
  if (!device->programs_.Build(error)) return nullptr;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Stands in when the query gives no usable answer.
  device->maxTextureSize_ = maxSize > 0 ? maxSize : 4096;
  // The limit is shared by all render textures and is only ever lowered here.
  RenderTexture::SetMaxSize(std::min(RenderTexture::MaxSize(), device->maxTextureSize_));
  // A single white texel leaves colours unchanged when multiplied, so materials without a texture
  // need no shader switch of their own.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &device->whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, device->whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only one level the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return device;
}

GlRenderDevice::~GlRenderDevice() {
  for (auto& [id, mesh] : meshes_) FreeMesh(mesh);
  for (auto& [id, target] : targets_) FreeTarget(target);
  FreeTarget(frameTarget_);
  for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.id);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  programs_.Destroy();
}

// The render size is capped at the largest texture, because the intermediate frame buffer is
// itself a texture.
int GlRenderDevice::Width() const { return std::min(Screen::Width(), maxTextureSize_); }
int GlRenderDevice::Height() const { return std::min(Screen::Height(), maxTextureSize_); }

// GL skips names that are 0, so a mesh that was never uploaded can be passed too. Clearing the
// record keeps stale names from being used or deleted twice.
void GlRenderDevice::FreeMesh(GpuMesh& mesh) {
  glDeleteVertexArrays(1, &mesh.vao);
  glDeleteBuffers(1, &mesh.vertexBuffer);
  glDeleteBuffers(1, &mesh.indexBuffer);
  mesh = {};
}

// Covers targets with and without multisampling or depth: the names that were never generated are
// 0 and are skipped.
void GlRenderDevice::FreeTarget(GpuTarget& target) {
  glDeleteFramebuffers(1, &target.framebuffer);
  glDeleteTextures(1, &target.color);
  glDeleteRenderbuffers(1, &target.depth);
  glDeleteFramebuffers(1, &target.msaaFramebuffer);
  glDeleteRenderbuffers(1, &target.msaaColor);
  target = {};
}

// Returns the mesh's GPU copy, uploading only when the version changed. The use is noted before
// the early return, so a mesh that is drawn but never changes is not collected.
GlRenderDevice::GpuMesh& GlRenderDevice::Upload(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[mesh.Id()];
  gpu.lastUsed = frame_;
  if (gpu.version == mesh.Version()) return gpu;
  // The GL objects are made once; later versions refill the same buffers.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  const std::size_t count = mesh.VertexCount();
  std::vector<Vertex> vertices(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3& p = mesh.Vertices()[i];
    // Attribute lists may be shorter than the vertex list. The missing entries get defaults, with
    // white as the colour so that the vertex colour has no effect.
    const Vector3 n = i < mesh.Normals().size() ? mesh.Normals()[i] : Vector3::Back();
    const Vector2 uv = i < mesh.Uv().size() ? mesh.Uv()[i] : Vector2::Zero();
    const Color c = i < mesh.Colors().size() ? mesh.Colors()[i] : Color{1, 1, 1, 1};
    vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
  }
  const std::vector<std::uint32_t> indices = mesh.Triangles();
  gpu.subMeshStart.clear();
  gpu.subMeshCount.clear();
  // Draw needs each sub-mesh's place in the shared index buffer, which relies on Triangles()
  // holding the sub-meshes one after another. Sub-meshes of 6 and 12 indices start at 0 and 6.
  std::size_t start = 0;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    gpu.subMeshStart.push_back(start);
    gpu.subMeshCount.push_back(mesh.GetTriangles(s).size());
    start += mesh.GetTriangles(s).size();
  }
  // The vertex array is bound first because it records the index buffer and attribute layout set
  // below; Draw then needs to bind only the vertex array.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // With a vertex buffer bound, GL reads the pointer argument as a byte offset into that buffer.
  const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(Vertex, position));
  attribute(1, 3, offsetof(Vertex, normal));
  attribute(2, 2, offsetof(Vertex, uv));
  attribute(3, 4, offsetof(Vertex, color));
  // Unbound so that a later index buffer binding cannot change this mesh's record.
  glBindVertexArray(0);
  gpu.version = mesh.Version();
  return gpu;
}

namespace {

// Acts on the texture currently bound to GL_TEXTURE_2D, so bind it first. The mipmap filters may
// be asked for only when the levels exist, or the texture is incomplete; magnification has no
// mipmap variants.
void SetSampling(const Texture& texture, FilterMode filter, bool mipmaps) {
  GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
  switch (filter) {
    case FilterMode::Point:
      minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
      magFilter = GL_NEAREST;
      break;
    case FilterMode::Bilinear:
      minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
      break;
    case FilterMode::Trilinear:
      minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
      break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  const GLint wrap = texture.WrapMode() == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                     : texture.WrapMode() == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                     : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// Gives the GL name to sample for a texture, uploading an image when its version changed. A null
// texture, an unknown kind or a render texture without usable storage gives the white texel, so a
// draw always has something to bind.
unsigned GlRenderDevice::Sampled(const Texture* texture) {
  if (const auto* target = dynamic_cast<const RenderTexture*>(texture); target && target->IsCreated()) {
    // Only storage drawn this frame or before, never a freed or stale framebuffer.
    const auto found = targets_.find(target->Id());
    if (found != targets_.end() && found->second.complete && found->second.version == target->Version())
      return found->second.color;
    return whiteTexture_;
  }
  const auto* image = dynamic_cast<const Texture2D*>(texture);
  if (!image) return whiteTexture_;
  GpuTexture& gpu = textures_[image->Id()];
  gpu.lastUsed = frame_;
  // The quality settings can change the filter without changing the image, so the filter is
  // compared apart from the version and applied without a new upload.
  const FilterMode filter = QualitySettings::Filter(image->GetFilterMode());
  if (gpu.version == image->Version()) {
    if (gpu.filter != filter) {
      glBindTexture(GL_TEXTURE_2D, gpu.id);
      SetSampling(*image, filter, image->MipMaps());
      gpu.filter = filter;
    }
    return gpu.id;
  }
  if (!gpu.id) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  // Kept top row first; GL's first row is the bottom one, where v is 0.
  const auto row = static_cast<std::size_t>(image->Width()) * 4;
  const auto height = static_cast<std::size_t>(image->Height());
  std::vector<std::uint8_t> bottomUp(image->Pixels().size());
  // With 4 rows, output row 0 is copied from source row 3 and output row 3 from source row 0.
  for (std::size_t y = 0; y < height; ++y)
    std::copy_n(image->Pixels().begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                bottomUp.begin() + static_cast<std::ptrdiff_t>(y * row));
  // The rows are packed without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width(), image->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  // The levels are made from level 0, so this has to follow the upload.
  if (image->MipMaps()) glGenerateMipmap(GL_TEXTURE_2D);
  SetSampling(*image, filter, image->MipMaps());
  gpu.filter = filter;
  gpu.version = image->Version();
  return gpu.id;
}

// Gives the framebuffer storage of a render texture, building it when the version changed. The
// outcome is kept with the version, so an incomplete framebuffer is reported once and returns null
// until the texture changes.
GlRenderDevice::GpuTarget* GlRenderDevice::Target(RenderTexture& texture) {
  GpuTarget& t = targets_[texture.Id()];
  t.lastUsed = frame_;
  if (t.version == texture.Version()) return t.complete ? &t : nullptr;
  FreeTarget(t);
  // Freeing cleared the whole record, the use noted above included, so it is set again.
  t.lastUsed = frame_;
  t.version = texture.Version();
  const bool half = texture.Format() == RenderTextureFormat::ARGBHalf;
  BuildTarget(t, texture.Width(), texture.Height(), ColorFormat(texture), half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE,
              texture.Depth(), texture.AntiAliasing());
  glBindTexture(GL_TEXTURE_2D, t.color);
  // Replaces the plain linear filter BuildTarget sets. Only one level exists, hence no mipmaps.
  SetSampling(texture, QualitySettings::Filter(texture.GetFilterMode()), false);
  if (!t.complete) {
    Diagnostics::Error("Render texture '" + texture.Name() +
                       "': its framebuffer is incomplete on this device; nothing is drawn into it");
    return nullptr;
  }
  return &t;
}

// Fills a cleared record with GL storage. Without multisampling, one framebuffer holds the colour
// texture and the depth; with it, a second framebuffer holds multisampled colour and depth, and
// the first only receives the resolved colour. The old contents must have been freed before, since
// the names are overwritten.
void GlRenderDevice::BuildTarget(GpuTarget& t, int width, int height, unsigned colorFormat, unsigned pixelType,
                                 int depthBits, int samples) {
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), t.width, t.height, 0, GL_RGBA, pixelType, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  // Depths other than 16 bits get 24; a depth of 0 creates no buffer at all.
  const GLenum depthFormat = depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
  if (samples > 1) {
    // Drawn multisampled, resolved into the colour texture at the end of the pass.
    glGenFramebuffers(1, &t.msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFramebuffer);
    glGenRenderbuffers(1, &t.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
  }
  // Depth goes to the framebuffer bound last, which is the multisampled one if it exists. Its
  // sample count has to equal the colour's or the framebuffer is incomplete.
  if (depthBits > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, t.width, t.height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  // The framebuffer that is drawn into is checked first, then the one that receives the resolve;
  // both must be complete.
  t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (t.complete && t.msaaFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the intermediate buffer for passes without a target texture, or null when they can draw
// straight to the window. A 1280x720 render size in a 1920x1080 window needs the buffer even
// without multisampling.
GlRenderDevice::GpuTarget* GlRenderDevice::FrameTarget() {
  const int width = Width(), height = Height();
  // One sample is the same as none, so both become 0 and a change between them rebuilds nothing.
  const int samples = QualitySettings::AntiAliasing() > 1 ? QualitySettings::AntiAliasing() : 0;
  if (samples == 0 && width == Screen::WindowWidth() && height == Screen::WindowHeight()) return nullptr;
  // An incomplete buffer keeps its framebuffer name, so it is neither rebuilt nor reported again
  // until the size or sample count changes.
  if (!frameTarget_.framebuffer || frameTarget_.width != width || frameTarget_.height != height ||
      frameSamples_ != samples) {
    FreeTarget(frameTarget_);
    frameSamples_ = samples;
    BuildTarget(frameTarget_, width, height, GL_RGBA8, GL_UNSIGNED_BYTE, 24, samples);
    if (!frameTarget_.complete)
      Diagnostics::Error("The frame's " + std::to_string(width) + "x" + std::to_string(height) + " buffer with " +
                         std::to_string(samples) +
                         " samples is incomplete on this device; drawing straight to the window");
  }
  return frameTarget_.complete ? &frameTarget_ : nullptr;
}

// Binds the framebuffer, clears the camera's rectangle and sets the state and uniforms shared by
// the pass's draws. False means the target texture cannot be drawn into; no GL state for the pass
// has been set then.
bool GlRenderDevice::BeginPass(const CameraPass& pass) {
  // Stays null for passes to the frame buffer, so EndPass does not resolve it; several cameras may
  // draw there before EndFrame does.
  passTarget_ = nullptr;
  GLuint framebuffer = 0;
  if (pass.target) {
    passTarget_ = Target(*pass.target);
    if (!passTarget_) return false;
    framebuffer = passTarget_->msaaFramebuffer ? passTarget_->msaaFramebuffer : passTarget_->framebuffer;
  } else if (GpuTarget* frame = FrameTarget()) {
    // Resolved and scaled to the window when the frame ends.
    framebuffer = frame->msaaFramebuffer ? frame->msaaFramebuffer : frame->framebuffer;
    frameDrawn_ = true;
  }
  pass_ = pass;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // An sRGB target stores what is drawn encoded, so that sampling it gives back the linear colour.
  if (pass.target && pass.target->SRGB())
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
  const auto x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
  const auto w = static_cast<GLsizei>(pass.viewport.width), h = static_cast<GLsizei>(pass.viewport.height);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but respects the scissor, so without it a camera covering part of
  // the target would clear the whole of it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // Clearing depth obeys the depth mask, so writing has to be on before the clear.
  glDepthMask(GL_TRUE);
  GLbitfield clear = 0;
  // Skybox is cleared to the background colour just like SolidColor. Depth keeps the colours
  // already drawn, and Nothing leaves the mask at 0 so no clear happens.
  if (pass.clear == CameraClearFlags::SolidColor || pass.clear == CameraClearFlags::Skybox) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
    clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (pass.clear == CameraClearFlags::Depth) {
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  // Lets a surface at exactly the same depth be drawn over an earlier one.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles that run clockwise on the screen are front faces; the others are culled.
  glFrontFace(GL_CW);
  const GlProgram& p = programs_.Program();
  // Uniforms belong to the program and keep their values, so these are set once per pass and Draw
  // sets only what differs by object and material.
  glUseProgram(p.id);
  glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(pass.view));
  glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(pass.projection));
  glUniform4f(p.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b, pass.ambient.a);
  glUniform3f(p.lightDirection, pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
  glUniform4f(p.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b, pass.lightColor.a);
  glUniform1i(p.fogOn, pass.fog.enabled ? 1 : 0);
  glUniform4f(p.fogColor, pass.fog.color.r, pass.fog.color.g, pass.fog.color.b, pass.fog.color.a);
  glUniform2f(p.fogRange, pass.fog.startDistance, pass.fog.endDistance);
  // Texture unit 0, the one Draw makes active.
  glUniform1i(p.texture, 0);
  return true;
}

// Draws one sub-mesh with one material, between BeginPass and EndPass. A missing mesh or material
// and an empty or unknown sub-mesh are skipped silently.
void GlRenderDevice::Draw(const DrawCall& draw) {
  if (!draw.mesh || !draw.material) return;
  GpuMesh& gpu = Upload(*draw.mesh);
  // A negative index becomes a huge unsigned number, so the range check below rejects it too.
  const auto sub = static_cast<std::size_t>(draw.subMesh);
  if (sub >= gpu.subMeshCount.size() || gpu.subMeshCount[sub] == 0) return;
  const Material& m = *draw.material;
  const GlProgram& p = programs_.Program();
  const ShaderKind kind = m.Shader().Kind();
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(draw.model));
  const Color c = m.GetColor();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  const Vector2 scale = m.MainTextureScale(), offset = m.MainTextureOffset();
  glUniform4f(p.textureTransform, scale.x, scale.y, offset.x, offset.y);
  glUniform1i(p.lit, kind == ShaderKind::Lit ? 1 : 0);
  // Every kind but lit and unlit surfaces takes the vertex colours (sprites, UI, text, particles, lines).
  const bool vertexColor = kind != ShaderKind::Lit && kind != ShaderKind::Unlit;
  glUniform1i(p.useVertexColor, vertexColor ? 1 : 0);
  glUniform1i(p.distanceField, kind == ShaderKind::DistanceFieldText ? 1 : 0);
  // The draw call's own texture takes precedence over the material's. Sampled may bind textures
  // while uploading, so the result is bound after it returns.
  const GLuint texture = Sampled(draw.texture ? draw.texture : m.MainTexture().get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Blended surfaces are still tested against depth but do not write it, so they cannot hide what
  // is drawn later; their result depends on the order of the calls. At alpha 0.25, Alpha gives
  // 0.25 of the source plus 0.75 of what was there, and Additive keeps all of what was there.
  switch (m.Blend()) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  glBindVertexArray(gpu.vao);
  // The start is counted in indices but GL wants bytes: start 6 becomes offset 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.subMeshCount[sub]), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(gpu.subMeshStart[sub] * sizeof(std::uint32_t)));
  glBindVertexArray(0);
}

// Resolves a multisampled render texture, so that it can be sampled by later passes, and puts back
// the state the draws changed.
void GlRenderDevice::EndPass() {
  if (passTarget_ && passTarget_->msaaFramebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, passTarget_->msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, passTarget_->framebuffer);
    // A resolve needs equal rectangles on both sides. Only colour is copied; depth stays behind.
    glBlitFramebuffer(0, 0, passTarget_->width, passTarget_->height, 0, 0, passTarget_->width, passTarget_->height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_BLEND);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDepthMask(GL_TRUE);
  passTarget_ = nullptr;
}

// Presents first, then advances the frame counter that Collect measures age with. The flag is
// cleared so that a frame drawn straight to the window does not show an old buffer.
void GlRenderDevice::EndFrame() {
  if (frameDrawn_) PresentFrameTarget();
  frameDrawn_ = false;
  ++frame_;
  Collect();
}

void GlRenderDevice::PresentFrameTarget() {
  const GpuTarget& t = frameTarget_;
  // Two steps, because a multisampled source cannot be scaled while it is resolved: first resolve
  // at equal size, then stretch to the window.
  if (t.msaaFramebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.framebuffer);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, Screen::WindowWidth(), Screen::WindowHeight(), GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Frees copies whose last use is more than the limit ago: one last used in frame 10 goes when the
// counter reaches 131. Meshes and images are uploaded again if they are drawn later.
void GlRenderDevice::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      FreeMesh(it->second);
      // Erasing invalidates the iterator, so the loop continues from the one erase returns.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      FreeTarget(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

// Replaces the whole picture of a render texture, building its storage if it has none yet. The
// data must be exactly width x height x 4 bytes; otherwise nothing is written and false is
// returned.
bool GlRenderDevice::WritePixels(RenderTexture& texture, std::span<const std::uint8_t> rgba) {
  // Widened before multiplying, so large sizes do not overflow an int.
  const auto row = static_cast<std::size_t>(texture.Width()) * 4;
  const auto height = static_cast<std::size_t>(texture.Height());
  if (!texture.IsCreated() || rgba.size() != row * height) return false;
  GpuTarget* t = Target(texture);
  if (!t) return false;
  // Kept top row first; GL's first row is the bottom one.
  glBindTexture(GL_TEXTURE_2D, t->color);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // One upload per row turns the picture over without a second buffer.
  for (std::size_t y = 0; y < height; ++y)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(height - 1 - y), texture.Width(), 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba.data() + y * row);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Reads only storage that already exists at the current version and never builds any. On false the
// output is left as it was.
bool GlRenderDevice::ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba) {
  const auto found = targets_.find(texture.Id());
  if (!texture.IsCreated() || found == targets_.end() || !found->second.complete ||
      found->second.version != texture.Version())
    return false;
  const GpuTarget& t = found->second;
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  // This is the resolved framebuffer, so a multisampled pass must have ended before its picture
  // can be read.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const std::size_t row = static_cast<std::size_t>(t.width) * 4;
  rgba.resize(bottomUp.size());
  for (std::size_t y = 0; y < static_cast<std::size_t>(t.height); ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(t.height) - 1 - y) * row), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
  return true;
}

// Asks the vendor extensions in turn and gives 0 when neither is present. Both answer in
// kilobytes, so 8388608 becomes 8192 megabytes.
int GlRenderDevice::GraphicsMemoryMegabytes() const {
  if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
    GLint kilobytes = 0;
    glGetIntegerv(0x9048 /* GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, &kilobytes);
    return kilobytes / 1024;
  }
  if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
    // Free texture memory: the total is not told; what is free at start is the nearest measure.
    GLint kilobytes[4] = {};
    // This query writes four values, so the array must hold four even though only the first is
    // used.
    glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kilobytes);
    return kilobytes[0] / 1024;
  }
  return 0;
}

}  // namespace Engine
