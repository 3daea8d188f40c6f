// The render phase: culling and sorting on the null device against the same tests over a plain
// array, and drawing a scene on the GL device against the same draws as hand-written GL calls.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Screen.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

using Engine::Vector3;

// A grid of cubes in front of a camera at the origin, a quarter of them out of its view, with
// `materials` unlit materials in turn (every fourth one transparent).
struct Scene {
  // The render system is built over this manager, so scenes is declared first. Members are
  // destroyed in reverse order, which means render goes while scenes still exists.
  Engine::SceneManager scenes;
  std::unique_ptr<Engine::RenderSystem> render;
  // Renderer i uses materials[i % materials.size()]. The plain array and the raw GL draws repeat
  // that rule instead of asking the renderers, so it has to stay the same in all three places.
  std::vector<std::shared_ptr<Engine::Material>> materials;
  std::vector<glm::mat4> models;  // of the renderers, in creation order
  Engine::Camera* camera = nullptr;

  Scene(Engine::RenderDevice& device, int count, int materialCount, float spread) {
    render = std::make_unique<Engine::RenderSystem>(scenes, device);
    Engine::GameObject& eye = Engine::GameObject::Create("Eye");
    camera = &eye.AddComponent<Engine::Camera>();
    for (int m = 0; m < materialCount; ++m) {
      // With 20 materials, numbers 3, 7, 11, 15 and 19 are the transparent ones, which makes a
      // quarter of the cubes transparent as well.
      const bool glass = m % 4 == 3;
      auto material = std::make_shared<Engine::Material>(*Engine::Shader::Find(glass ? "Sprites/Default" : "Unlit"),
                                                         "m" + std::to_string(m));
      // Red rises with the material's number, from 0 up to just below 1 (material 5 of 20 gets
      // 0.25), so no two materials share a colour.
      material->SetColor({static_cast<float>(m) / static_cast<float>(materialCount), 0.5f, 0.2f, glass ? 0.5f : 1.0f});
      materials.push_back(material);
    }
    const auto cube = Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Cube);
    // The smallest square grid that holds every cube: 5000 gives ceil(70.7) = 71, and 71 * 71 =
    // 5041 places. Both i % side and i / side therefore stay below side.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
      Engine::GameObject& object = Engine::GameObject::Create("cube");
      // Centred on zero. With spread 40 and side 71, x runs from -52 to about 50.5 while y runs
      // from -20 to about 19.4. The factor 2.6 is what pushes the outer columns out of the view.
      const float x = (static_cast<float>(i % side) / static_cast<float>(side) - 0.5f) * spread * 2.6f;
      const float y = (static_cast<float>(i / side) / static_cast<float>(side) - 0.5f) * spread;
      // Seven depths, 10 to 28 in steps of 3. Many cubes share the same one, so the sort often has
      // to fall through to its last key.
      const float z = 10.0f + static_cast<float>(i % 7) * 3.0f;
      object.GetTransform().SetPosition({x, y, z});
      object.AddComponent<Engine::MeshFilter>().SetSharedMesh(cube);
      object.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(
          materials[static_cast<std::size_t>(i % materialCount)]);
      // The matrix is taken after SetPosition, since the copy kept here would not follow a later
      // move.
      models.push_back(object.GetTransform().LocalToWorldMatrix());
    }
  }
};

void BM_CullSort5000_ours(benchmark::State& state) {
  Engine::NullRenderDevice device(540, 960);
  Engine::Screen::SetSize(540, 960);
  // These arguments must equal those of the plain loop below, or the two timings and their "drawn"
  // counters can't be compared.
  Scene scene(device, 5000, 20, 40);
  for (auto _ : state) {
    scene.render->RenderFrame();
    benchmark::ClobberMemory();
  }
  // The device counts over the whole run, so dividing by the iterations gives the draws of one
  // frame.
  state.counters["drawn"] = static_cast<double>(device.Draws()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CullSort5000_ours);

// The same view test and order over a plain array of world boxes, with nothing else to do.
void BM_CullSort5000_plainloop(benchmark::State& state) {
  Engine::Screen::SetSize(540, 960);
  Engine::NullRenderDevice device(540, 960);
  // Built only for its camera, matrices and materials. RenderFrame isn't called here, so the
  // render system adds nothing to the timed loop.
  Scene scene(device, 5000, 20, 40);
  struct Plain {
    Engine::Bounds world;
    int layer;
    const Engine::Material* material;
    glm::mat4 model;
  };
  std::vector<Plain> plain;
  const auto cube = Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Cube);
  // The world boxes are worked out once, before timing starts. The loop below pays for the view
  // test and the sort, not for transforming bounds.
  for (std::size_t i = 0; i < scene.models.size(); ++i)
    plain.push_back({Engine::TransformBounds(cube->Bounds(), scene.models[i]), 0,
                     scene.materials[i % scene.materials.size()].get(), scene.models[i]});
  // The sort keys are copied next to the pointer, so comparing two items doesn't follow it. The
  // pointer stays valid because plain no longer grows once it is filled.
  struct Item {
    const Plain* p;
    int queue;
    float depth;
    std::uint32_t index;
  };
  // Kept outside the timed loop: clear() leaves the capacity in place, so later iterations reuse
  // the memory of the first.
  std::vector<Item> items;
  std::int64_t drawn = 0;
  for (auto _ : state) {
    const glm::mat4 vp = scene.camera->ProjectionMatrix() * scene.camera->WorldToCameraMatrix();
    // glm indexes a matrix as [column][row], so a row has to be gathered from all four columns.
    const glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const glm::vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    // A point is in view when -w <= x, y, z <= w in clip space. Each of the six inequalities is a
    // sum or difference of the w row and another row, for instance w + x >= 0 for r3 + r0. The
    // planes aren't normalized, as only the sign of the result is used.
    const std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    items.clear();
    std::uint32_t index = 0;
    for (const Plain& p : plain) {
      const glm::vec3 c = p.world.center.Glm(), e = p.world.extents.Glm();
      bool inside = true;
      // A box is dropped when its centre's distance plus its reach along the plane normal is
      // negative, so it lies wholly behind that plane. With normal (1, 0, 0), offset 0, centre x
      // -0.4 and extent 0.5 the sum is 0.1 and the box stays. One failed plane settles it.
      for (const glm::vec4& pl : planes)
        if (pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w + e.x * std::fabs(pl.x) + e.y * std::fabs(pl.y) +
                e.z * std::fabs(pl.z) <
            0) {
          inside = false;
          break;
        }
      // The centre's z can serve as depth because the camera sits at the origin facing the grid.
      // The index counts kept boxes only, which still preserves creation order.
      if (inside) items.push_back({&p, p.material->RenderQueue(), c.z, index++});
    }
    // Opaque items go near to far and transparent ones far to near: of depths 10 and 28, the
    // opaque queue starts with 10 and the transparent one with 28. std::sort isn't stable, so the
    // unique index makes the order of equal depths definite.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.depth != b.depth) return a.queue >= Engine::kTransparentQueueStart ? a.depth > b.depth : a.depth < b.depth;
      return a.index < b.index;
    });
    drawn += static_cast<std::int64_t>(items.size());
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CullSort5000_plainloop);

// A 64 x 64 off-screen window with its GL context.
std::unique_ptr<Engine::SdlWindow> Window(benchmark::State& state) {
  // SDL reads the driver hint when its video part starts, so it must be set before the window is
  // created. Without a display, the offscreen driver still allows a context.
  if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  Engine::WindowSettings settings;
  settings.width = 64;
  settings.height = 64;
  // Waiting for the display's refresh would otherwise get into the timings.
  settings.vsync = false;
  std::string error;
  auto window = Engine::SdlWindow::Create(settings, error);
  // The benchmark is already marked as skipped when null is returned, so a caller only has to
  // return before making any GL call.
  if (!window) state.SkipWithError(("no GL context: " + error).c_str());
  return window;
}

void BM_DrawScene500_ours(benchmark::State& state) {
  auto window = Window(state);
  if (!window) return;
  std::string error;
  auto device = Engine::GlRenderDevice::Create(error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine::Screen::SetSize(64, 64);
  // Straight to the window, as the hand-written calls draw: no multisampled frame buffer.
  Engine::QualitySettings::Set(0, true);
  {
    // The inner block ends the scene before the device is reset, and the window, declared first,
    // goes last. GL objects have to be released while their context still exists.
    Scene scene(*device, 500, 20, 6);
    for (auto _ : state) {
      scene.render->RenderFrame();
      // GL calls may only queue work. Waiting for it here makes each iteration include the drawing
      // itself; the raw version does the same.
      glFinish();
    }
  }
  device.reset();
}
BENCHMARK(BM_DrawScene500_ours)->Unit(benchmark::kMicrosecond);

// The draws the render system makes for the same scene, as plain GL calls: one program, one
// cube, per draw its model matrix, colour and blending.
void BM_DrawScene500_rawgl(benchmark::State& state) {
  auto window = Window(state);
  if (!window) return;
  Engine::Screen::SetSize(64, 64);
  Engine::NullRenderDevice null(64, 64);
  // Recording keeps the draws of the one frame rendered below, whose number then sets the length
  // of the timed draw loop.
  null.SetRecording(true);
  Scene scene(null, 500, 20, 6);
  scene.render->RenderFrame();  // as many draws as the render system makes of this view
  const char* vs =
      "#version 330 core\nlayout(location=0) in vec3 p;uniform mat4 m,v,pr;void main(){gl_Position=pr*v*m*vec4(p,1);}";
  const char* fs = "#version 330 core\nuniform vec4 c;out vec4 o;void main(){o=c;}";
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(program);
  const auto cube = Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Cube);
  GLuint vao, vbo, ebo;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ebo);
  // Bound before the buffers are set up, because the vertex array records both the attribute
  // layout and the element buffer. Binding it again in the loop restores the two together.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube->VertexCount() * sizeof(Vector3)), cube->Vertices().data(),
               GL_STATIC_DRAW);
  const auto indices = cube->Triangles();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  // Four bytes per index, matching the GL_UNSIGNED_INT passed to glDrawElements.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The null pointer means offset 0 in the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo
  // must still be bound here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  const GLint m = glGetUniformLocation(program, "m"), v = glGetUniformLocation(program, "v"),
              pr = glGetUniformLocation(program, "pr"), c = glGetUniformLocation(program, "c");
  // The camera doesn't move, so both matrices are read once. The projection follows the 64 x 64
  // screen size set above.
  const glm::mat4 view = scene.camera->WorldToCameraMatrix(), projection = scene.camera->ProjectionMatrix();
  const std::size_t draws = null.Recorded().size();
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(v, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(pr, 1, GL_FALSE, glm::value_ptr(projection));
    glBindVertexArray(vao);
    for (std::size_t i = 0; i < draws; ++i) {
      // Wraps around if there are more draws than cubes, so the index can't run past the end: with
      // 500 models, draw 500 would use cube 0 again.
      const std::size_t k = i % scene.models.size();
      const Engine::Material& mat = *scene.materials[k % scene.materials.size()];
      glUniformMatrix4fv(m, 1, GL_FALSE, glm::value_ptr(scene.models[k]));
      const Engine::Color col = mat.GetColor();
      glUniform4f(c, col.r, col.g, col.b, col.a);
      // Blending is set for each draw, even when it matches the previous one, and a change of
      // material needs no tracking.
      if (mat.IsTransparent()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
  }
  state.counters["draws"] = static_cast<double>(draws);
  // The context is still alive here, as window is destroyed only when the function returns.
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}
BENCHMARK(BM_DrawScene500_rawgl)->Unit(benchmark::kMicrosecond);

}  // namespace
