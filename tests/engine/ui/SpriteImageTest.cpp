// Images of sprites: the sprite's part of its texture, sliced by its borders.

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using Halvorn::Testing::UiScene;

TEST(SpriteImages, DrawTheSpritesPartOfTheTextureSlicedByItsBorders) {
  UiScene scene;
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  auto sheet = std::make_shared<Engine::Texture2D>(128, 64, false, "sheet");
  std::string error;
  auto panel = Engine::Sprite::Create(sheet, {64, 0, 64, 64}, {0.5f, 0.5f}, 100, {16, 16, 16, 16}, "panel", error);
  ASSERT_NE(panel, nullptr) << error;
  auto& image =
      UiScene::AddElement("Panel", canvas.GetTransform(), {200, 100}).GetGameObject().AddComponent<Engine::Image>();
  image.SetSprite(panel);
  scene.Run();
  const Engine::Mesh& simple = *canvas.DrawMesh();
  ASSERT_EQ(simple.VertexCount(), 4u);
  EXPECT_EQ(simple.Uv()[0], Engine::Vector2(0.5f, 0));
  EXPECT_EQ(simple.Uv()[2], Engine::Vector2(1, 1));
  EXPECT_EQ(canvas.SharedMaterials()[0]->MainTexture(), sheet);

  image.SetType(Engine::Image::Type::Sliced);
  scene.Run();
  const Engine::Mesh& sliced = *canvas.DrawMesh();
  ASSERT_EQ(sliced.VertexCount(), 36u);
  // The lower-left corner piece keeps its 16 pixels, and a quarter of the sprite's width of texture.
  EXPECT_EQ(sliced.Vertices()[2], Engine::Vector3(-100 + 16, -50 + 16, 0));
  EXPECT_EQ(sliced.Uv()[2], Engine::Vector2(0.5f + 16.0f / 128, 16.0f / 64));
}

}  // namespace
