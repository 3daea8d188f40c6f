#include "engine/render/MaterialFile.h"

#include <cmath>

#include "engine/core/DataFileJson.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

bool Number(const JsonValue& object, const char* key, float& out, std::string& error) {
  const JsonValue* v = object.Find(key);
  if (!v || !v->IsNumber() || !std::isfinite(v->AsNumber())) {
    error = object.Where() + ": \"" + key + "\" must be a finite number";
    return false;
  }
  out = static_cast<float>(v->AsNumber());
  return true;
}

bool ReadColor(const JsonValue& v, Color& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"color\" must be an object of r, g, b and a";
    return false;
  }
  out.a = 1;
  return Number(v, "r", out.r, error) && Number(v, "g", out.g, error) && Number(v, "b", out.b, error) &&
         (!v.Find("a") || Number(v, "a", out.a, error));
}

bool ReadVector2(const JsonValue& v, const std::string& key, Vector2& out, std::string& error) {
  if (!v.IsObject()) {
    error = v.Where() + ": \"" + key + "\" must be an object of x and y";
    return false;
  }
  return Number(v, "x", out.x, error) && Number(v, "y", out.y, error);
}

}  // namespace

std::shared_ptr<Material> ReadMaterial(std::string_view text, const std::string& name, std::string& error) {
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) {
    error = parsed.error;
    return nullptr;
  }
  const JsonValue& root = *parsed.value;
  if (!root.IsObject()) {
    error = "a material file holds one JSON object";
    return nullptr;
  }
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
                                       const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                                                   file.bytes.size());
                                       return ReadMaterial(text, file.path, error);
                                     }});
}

}  // namespace Engine
