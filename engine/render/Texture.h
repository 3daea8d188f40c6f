#pragma once
// What every texture has: a size in pixels and how it is sampled. Devices keep their own copy of
// the pixels and refresh it when Version() moves.

#include <cstdint>
#include <string>

#include "engine/render/ResourceId.h"

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
 public:
  virtual ~Texture() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  FilterMode GetFilterMode() const { return filter_; }
  void SetFilterMode(FilterMode mode) {
    filter_ = mode;
    Changed();
  }
  TextureWrapMode WrapMode() const { return wrap_; }
  void SetWrapMode(TextureWrapMode mode) {
    wrap_ = mode;
    Changed();
  }

  std::uint64_t Version() const { return version_; }
  std::uint64_t Id() const { return id_.Value(); }

 protected:
  explicit Texture(std::string name) : name_(std::move(name)) {}
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    Changed();
  }
  void Changed() { ++version_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;
  std::uint64_t version_ = 0;
  ResourceId id_;
};

}  // namespace Engine
