/*
 * Builds a Material from JSON text and registers that reader with the resource loader for
 * ".mat.json" files. ReadMaterial settles the shader first, then applies the remaining keys one by
 * one to a fresh material. The first problem ends the read with null, so a half-filled material
 * never reaches the caller.
 */
#include "engine/render/MaterialFile.h"

#include "engine/core/DataFileJson.h"
#include "engine/render/RenderJson.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

namespace Engine {

std::shared_ptr<Material> ReadMaterial(std::string_view text, const std::string& name, std::string& error) {
  const std::optional<JsonValue> parsed = ReadJsonObject(text, "material", error);
  if (!parsed) return nullptr;
  const JsonValue& root = *parsed;
  const JsonValue* shaderName = root.Find("shader");
  if (!shaderName || !shaderName->IsString()) {
    error = "a material needs a \"shader\" name";
    return nullptr;
  }
  const Shader* shader = Shader::Find(shaderName->AsString());
  if (!shader) {
    error = shaderName->Where() + ": unknown shader '" + shaderName->AsString() + "'";
    return nullptr;
  }
  // The shader is looked up before the loop because the constructor needs it and takes the default
  // blend from it. A "blend" key then overrides that default wherever it stands in the file.
  auto material = std::make_shared<Material>(*shader, name);
  for (const auto& [key, value] : root.Members()) {
    if (key == "shader") continue;
    if (key == "color") {
      Color c;
      if (!ReadColor(value, c, error)) return nullptr;
      material->SetColor(c);
    } else if (key == "mainTexture") {
      if (!value.IsString()) {
        error = value.Where() + ": \"mainTexture\" must be a texture's resource path";
        return nullptr;
      }
      // Kept apart from `error` so that the message can open with the place in the file and close
      // with the loader's reason.
      std::string problem;
      auto texture = Resources::Load<Texture2D>(value.AsString(), problem);
      if (!texture) {
        error = value.Where() + ": its main texture does not load: " + problem;
        return nullptr;
      }
      material->SetMainTexture(std::move(texture));
    } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
      Vector2 v;
      if (!ReadVector2(value, key, v, error)) return nullptr;
      if (key == "mainTextureOffset")
        material->SetMainTextureOffset(v);
      else
        material->SetMainTextureScale(v);
    } else if (key == "blend") {
      const std::string blend = value.IsString() ? value.AsString() : std::string();
      if (blend == "Opaque") {
        material->SetBlend(BlendMode::Opaque);
      } else if (blend == "Alpha") {
        material->SetBlend(BlendMode::Alpha);
      } else if (blend == "Additive") {
        material->SetBlend(BlendMode::Additive);
      } else {
        error = value.Where() + ": \"blend\" must be \"Opaque\", \"Alpha\" or \"Additive\"";
        return nullptr;
      }
    } else if (key == "renderQueue") {
      // The lower bound keeps out -1, which SetRenderQueue takes as a return to the shader's
      // queue. Within 0 to 5000 the cast to int is exact.
      if (!value.IsInteger() || value.AsNumber() < 0 || value.AsNumber() > 5000) {
        error = value.Where() + ": \"renderQueue\" must be a whole number from 0 to 5000";
        return nullptr;
      }
      material->SetRenderQueue(static_cast<int>(value.AsNumber()));
    } else {
      error = value.Where() + ": unknown key \"" + key + "\"";
      return nullptr;
    }
  }
  return material;
}

void RegisterMaterialKind() {
  Resources::RegisterKind<Material>({"material", {".mat.json"}, [](const ResourceFile& file, std::string& error) {
                                       // The view points into the file's bytes without copying
                                       // them, so it is good only as long as they are.
                                       const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                                                   file.bytes.size());
                                       return ReadMaterial(text, file.path, error);
                                     }});
}

}  // namespace Engine
