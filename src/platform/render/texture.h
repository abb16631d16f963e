#pragma once
// A texture named by its resource path ("Textures/Road"). Headless keeps the name and size only;
// the window backend loads the pixels for the name (a PNG under assets/) when it first draws it.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture {
 public:
  explicit Texture(std::string name, int width = 0, int height = 0)
      : name_(std::move(name)), width_(width), height_(height) {}
  virtual ~Texture() = default;

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The shared handle for a resource path: the same object for the same name.
  static std::shared_ptr<Texture> Named(std::string_view name);

 protected:
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  std::string name_;
  int width_, height_;
};

using SharedTexture = std::shared_ptr<Texture>;

}  // namespace engine
