/*
 * Walks the object tree under each enabled screen-space canvas and turns images and text into
 * textured, coloured geometry handed to batch_. Draw orders the canvases and DrawObject recurses
 * from parent to children, so what comes later lies over what came before. Masks live in two
 * parallel lists, masks_ and round_masks_, pushed and popped together with batch_'s clip;
 * DrawImage reads them to draw cutouts, so all three must stay in step. The text and rectangle
 * calls that take a box bypass the tree and draw straight in screen coordinates.
 */
#include "platform/window/ui_drawer.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/image_fill.h"

namespace engine {
// Only the regular font is required. When the bold one fails to load, its message is dropped,
// bold_ stays null and the result is still true.
bool UiDrawer::Init(std::string* error) {
  regular_ = std::make_unique<FontAtlas>();
  if (!regular_->Load(FontAtlas::DefaultFile(false), error)) return false;
  bold_ = std::make_unique<FontAtlas>();
  std::string ignored;
  if (!bold_->Load(FontAtlas::DefaultFile(true), &ignored)) bold_.reset();
  return true;
}

void UiDrawer::Draw(World& world) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : world.FindObjectsOfType<Canvas>())
    if (c->Enabled() && c->IsScreenSpace()) canvases.push_back(c);
  // Stable, so canvases with equal sort order keep the order in which they were found and don't
  // swap from frame to frame.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
    return a->EffectiveSortOrder() < b->EffectiveSortOrder();
  });
  for (Canvas* c : canvases) {
    masks_.clear();
    round_masks_.clear();
    DrawObject(c->gameObject());
  }
}

void UiDrawer::DrawObject(GameObject& object) {
  // An inactive object hides its whole subtree, since the children are reached only from here.
  if (!object.ActiveInHierarchy()) return;
  Mask* mask = object.GetComponent<Mask>();
  if (mask && !mask->Enabled()) mask = nullptr;
  // A hidden mask graphic suppresses the object's own image and text only; the clip and the
  // children still follow.
  if (!mask || mask->showMaskGraphic) {
    if (Image* image = object.GetComponent<Image>(); image && image->Enabled()) DrawImage(*image);
    if (Text* text = object.GetComponent<Text>(); text && text->Enabled()) DrawText(*text);
  }
  // Pushed after the object's own graphic, so a mask clips its children but not itself, and a
  // cutout image on the same object looks at the mask of an ancestor.
  if (mask) {
    const engine::Rect r = ScreenRectOf(object);
    const Image* graphic = object.GetComponent<Image>();
    masks_.push_back(r);
    round_masks_.push_back(graphic && graphic->imageType == ImageType::Filled &&
                           graphic->fillMethod == FillMethod::Radial360);
    batch_.PushClip(r);
  }
  // A copy, so nothing the walk touches can pull the list from under it.
  const std::vector<Transform*> children = object.transform().Children();
  for (Transform* child : children) DrawObject(child->gameObject());
  if (mask) {
    masks_.pop_back();
    round_masks_.pop_back();
    batch_.PopClip();
  }
}

void UiDrawer::DrawImage(Image& image) {
  GameObject& object = image.gameObject();
  const Color color = image.DrawnColor();
  if (color.a <= 0) return;
  // Texture 0 stands for no picture; the white texture then leaves a plain rectangle in the
  // image's colour.
  GLuint texture = image.sprite.empty() ? 0 : textures_.Sprite(image.sprite);
  if (!texture) texture = textures_.White();
  const std::array<glm::vec3, 4> k = WorldCornersOf(object);

  if (image.IsCutout() && !masks_.empty()) {
    // Drawn only outside the mask above: the parts of its rectangle around the mask's.
    const engine::Rect outer = ScreenRectOf(object), hole = masks_.back();
    // The mask's own clip has to come off first, because everything drawn next lies outside its
    // rectangle.
    batch_.PopClip();
    if (masks_.size() > 1) batch_.PushClip(masks_[masks_.size() - 2]);
    const float x0 = outer.x, x1 = outer.x + outer.width, y0 = outer.y, y1 = outer.y + outer.height;
    // Clamping keeps the four strips inside the image wherever the mask lies. With an image of 100
    // x 50 at (0, 0) and a hole from (20, 10) to (60, 30), the strips are 100 x 10 below, 100 x 20
    // above, 20 x 20 left and 40 x 20 right. A hole covering the image leaves no strip with any
    // area.
    const float hx0 = std::clamp(hole.x, x0, x1), hx1 = std::clamp(hole.x + hole.width, x0, x1);
    const float hy0 = std::clamp(hole.y, y0, y1), hy1 = std::clamp(hole.y + hole.height, y0, y1);
    const engine::Rect parts[4] = {{x0, y0, x1 - x0, hy0 - y0},
                                   {x0, hy1, x1 - x0, y1 - hy1},
                                   {x0, hy0, hx0 - x0, hy1 - hy0},
                                   {hx1, hy0, x1 - hx1, hy1 - hy0}};
    for (const engine::Rect& p : parts)
      if (p.width > 0 && p.height > 0) batch_.Rect(texture, p, color);
    if (round_masks_.back() && hx1 > hx0 && hy1 > hy0) {
      // Inside the hole's rectangle, the band between its oval and its edges: each slice runs
      // from a point of the oval out to where the same ray meets the rectangle.
      const glm::vec2 centre((hole.x + hole.width * 0.5f), (hole.y + hole.height * 0.5f));
      const glm::vec2 half(hole.width * 0.5f, hole.height * 0.5f);
      constexpr int kSlices = 64;  // a multiple of 8, so the rectangle's corners are slice ends
      auto oval = [&](int i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSlices;
        return glm::vec2(std::cos(a), std::sin(a));
      };
      // Scales a direction until its larger component is 1 in size: (0.6, 0.8) becomes (0.75, 1),
      // on the top edge. The input has unit length, so the divisor is never zero.
      auto edge = [](glm::vec2 d) { return d / std::max(std::fabs(d.x), std::fabs(d.y)); };
      const glm::vec2 uv[3] = {{0, 0}, {1, 0}, {1, 1}};
      // The oval is built from the unclamped hole, so this clip trims slices that reach past the
      // image.
      batch_.PushClip({hx0, hy0, hx1 - hx0, hy1 - hy0});
      for (int i = 0; i < kSlices; ++i) {
        const glm::vec2 d0 = oval(i), d1 = oval(i + 1);
        const glm::vec2 e0 = centre + d0 * half, e1 = centre + d1 * half;
        const glm::vec2 r0 = centre + edge(d0) * half, r1 = centre + edge(d1) * half;
        const glm::vec2 a[3] = {e0, r0, r1}, b[3] = {e0, r1, e1};
        batch_.Triangle(texture, Batch2D::Mode::Rgba, a, uv, color);
        batch_.Triangle(texture, Batch2D::Mode::Rgba, b, uv, color);
      }
      batch_.PopClip();
    }
    // Undoes the pushes above and puts the mask's clip back, so that siblings drawn later are
    // clipped again and the pop in DrawObject finds its match.
    if (masks_.size() > 1) batch_.PopClip();
    batch_.PushClip(hole);
    return;
  }

  if (image.imageType != ImageType::Filled || image.FillAmount() >= 1.f) {
    batch_.Quad(texture, Batch2D::Mode::Rgba, k, {0, 0}, {1, 1}, color);
    return;
  }
  // The triangles are in unit coordinates of the image, which serve both as positions and as
  // texture coordinates, so a partial fill uncovers the picture without stretching it.
  const std::vector<glm::vec2> tris =
      FillTriangles(image.fillMethod, image.fillOrigin, image.FillAmount(), image.fillClockwise);
  // Goes from corner 0 along the edges to corners 1 and 3, so rotated images work too. With those
  // corners at (100, 50), (300, 50) and (100, 150), the point (0.5, 0.25) lands on (200, 75).
  auto at = [&k](glm::vec2 u) {
    return glm::vec2(k[0]) + u.x * glm::vec2(k[1] - k[0]) + u.y * glm::vec2(k[3] - k[0]);
  };
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 p[3] = {at(tris[i]), at(tris[i + 1]), at(tris[i + 2])};
    const glm::vec2 uv[3] = {tris[i], tris[i + 1], tris[i + 2]};
    batch_.Triangle(texture, Batch2D::Mode::Rgba, p, uv, color);
  }
}

void UiDrawer::DrawText(Text& text) {
  const Color color = text.DrawnColor();
  if (color.a <= 0 || text.text.empty()) return;
  GameObject& object = text.gameObject();
  const engine::Rect local = LocalRectOf(object);
  // A case-sensitive search: any font name containing "Bold" selects the bold face.
  const bool bold = text.font.find("Bold") != std::string::npos;
  const FontAtlas& font = Font(bold);
  const TextBlock block = LayOutText(SplitRichText(text.text, color, text.fontSize, text.richText),
                                     local.width, local.height, text.alignment, font.metrics());
  const glm::mat4& m = object.transform().LocalToWorld();
  for (const PlacedGlyph& g : block.glyphs) {
    GlyphQuad q;
    // Positions were fixed by the layout, so skipping a glyph without a quad doesn't shift the
    // ones after it.
    if (!font.Quad(g.codepoint, g.size, &q)) continue;
    // Layout counts from the rectangle's lower-left corner; adding that corner gives the object's
    // local space, which the matrix then takes to the screen, so text turns and scales with its
    // object.
    const float x = local.x + g.x, y = local.y + g.y;
    auto to_screen = [&m](float px, float py) { return glm::vec3(m * glm::vec4(px, py, 0, 1)); };
    batch_.Quad(font.texture(), Batch2D::Mode::Alpha,
                {to_screen(x + q.x0, y + q.y0), to_screen(x + q.x1, y + q.y0),
                 to_screen(x + q.x1, y + q.y1), to_screen(x + q.x0, y + q.y1)},
                {q.s0, q.t0}, {q.s1, q.t1}, g.color);
  }
}

// The box is already in screen coordinates, so no object matrix is applied and the corners are
// used as they are.
void UiDrawer::DrawText(const std::string& text, const engine::Rect& box, float size,
                        const Color& color, TextAlignment alignment, bool bold) {
  const FontAtlas& font = Font(bold);
  const TextBlock block = LayOutText(SplitRichText(text, color, size), box.width, box.height,
                                     alignment, font.metrics());
  for (const PlacedGlyph& g : block.glyphs) {
    GlyphQuad q;
    if (!font.Quad(g.codepoint, g.size, &q)) continue;
    const float x = box.x + g.x, y = box.y + g.y;
    batch_.Quad(font.texture(), Batch2D::Mode::Alpha,
                {glm::vec3(x + q.x0, y + q.y0, 0), glm::vec3(x + q.x1, y + q.y0, 0),
                 glm::vec3(x + q.x1, y + q.y1, 0), glm::vec3(x + q.x0, y + q.y1, 0)},
                {q.s0, q.t0}, {q.s1, q.t1}, g.color);
  }
}

void UiDrawer::FillRect(const engine::Rect& box, const Color& color) {
  batch_.Rect(textures_.White(), box, color);
}

}  // namespace engine
