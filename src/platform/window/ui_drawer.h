#pragma once
// Draws the widget tree of every enabled screen-space canvas over the scene, lowest sort order
// first and, within a canvas, parents before children in tree order (what hit testing calls
// "drawn last" is on top here too). Images are sprites from assets/ui/ or plain quads in their
// drawn colour (colour x state tint x canvas-group alpha), filled images show their fill amount,
// texts are laid out in their rectangles with their colour tags, and masks clip their subtree.
// World-space canvases are not drawn.

#include <memory>

#include "platform/window/batch_2d.h"
#include "platform/window/font_atlas.h"
#include "platform/window/texture_cache.h"

namespace engine {

class GameObject;
class Image;
class Text;
class World;

class UiDrawer {
 public:
  UiDrawer(Batch2D& batch, TextureCache& textures) : batch_(batch), textures_(textures) {}
  bool Init(std::string* error);

  // Into the current pass of the batch.
  void Draw(World& world);

  // Text in screen pixels, for the overlays: `box` with the alignment inside it.
  void DrawText(const std::string& text, const engine::Rect& box, float size, const Color& color,
                TextAlignment alignment = TextAlignment::MiddleCenter, bool bold = false);
  void FillRect(const engine::Rect& box, const Color& color);

 private:
  void DrawObject(GameObject& object);
  void DrawImage(Image& image);
  void DrawText(Text& text);
  const FontAtlas& Font(bool bold) const { return bold && bold_ ? *bold_ : *regular_; }

  Batch2D& batch_;
  TextureCache& textures_;
  std::unique_ptr<FontAtlas> regular_, bold_;
  std::vector<engine::Rect> masks_;  // screen rectangles of the masks above the object drawn
  // Whether each of those masks is round (its graphic a radial fill, such as a lesson's ring):
  // a cut-out under it leaves an oval hole, not a square one.
  std::vector<bool> round_masks_;
};

}  // namespace engine
