#pragma once
// The window's render backend: each frame, after the visibility test, it draws the scene's
// cameras, then the widget tree, then the SDK overlays, and takes a screenshot when one is wanted.
// Made once the GL context exists (Init builds the shaders and loads the font); handed to the
// render system, which calls it while the context is current.

#include <string>

#include "platform/render/render_backend.h"
#include "platform/window/batch_2d.h"
#include "platform/window/overlay_drawer.h"
#include "platform/window/scene_drawer.h"
#include "platform/window/texture_cache.h"
#include "platform/window/ui_drawer.h"

namespace engine {

class GameWindow;

class WindowRenderer : public RenderBackend {
 public:
  explicit WindowRenderer(GameWindow& window);
  ~WindowRenderer() override;
  // False with `error` when a shader does not build or the font is missing.
  bool Init(std::string* error);
  void Render(World& world) override;

  // Extra lines drawn in the upper-left corner (the developer overlay); empty for none.
  void SetStatusText(std::string text) { status_ = std::move(text); }

  // Wall milliseconds the last Render took.
  double lastRenderMs() const { return last_ms_; }

  // The drawn frame as RGBA rows, bottom row first.
  std::vector<unsigned char> ReadPixels(int* width, int* height) const;

 private:
  GameWindow& window_;
  TextureCache textures_;
  SceneDrawer scene_;
  Batch2D batch_;
  UiDrawer ui_;
  OverlayDrawer overlays_;
  std::string status_;
  double last_ms_ = 0;
};

}  // namespace engine
