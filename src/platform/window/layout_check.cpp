/*
 * Finds layout faults in a UI tree without drawing it. Walker goes through the active objects in
 * tree order and records texts, tap targets and fairly opaque images as screen rectangles cut by
 * the masks above them, noting text overflow on the way. Check then drops what a full-screen panel
 * hides and compares the remaining rectangles with the reserved areas, the screen edges and each
 * other. Text is measured with the font metrics the checker holds, so no GL texture is needed.
 * CheckOpaque and BannerRects work on their own, apart from the walk.
 */
#include "platform/window/layout_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/mat4x4.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/os/screen.h"
#include "platform/sdk/sdk_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/font_atlas.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/rich_text_runs.h"

namespace engine {
namespace {

// Less than this many pixels shared either way is a touch, not an overlap.
constexpr float kSliver = 2.f;

// One thing found on an object; an object can give several, all with the same `order`. `object` is
// a plain pointer, so the tree must not change while elements are in use.
struct Element {
  enum Kind { kText, kButton, kImage } kind;
  GameObject* object;
  Rect rect;  // clipped by the masks above
  long order;
};

// Both sides of the shared part must exceed `sliver`: 50 x 2 pixels is still a touch, 50 x 3 is a
// meeting.
bool Meets(const Rect& a, const Rect& b, float sliver = kSliver) {
  const Rect i = a.Intersect(b);
  return i.width > sliver && i.height > sliver;
}

// Negative sides count as 0, otherwise two of them would multiply to a positive area.
float Area(const Rect& r) {
  return std::max(r.width, 0.f) * std::max(r.height, 0.f);
}

bool Inside(const GameObject& inner, const GameObject& outer) {
  return &inner == &outer || inner.transform().IsChildOf(outer.transform());
}

std::string PathOf(const GameObject& o) {
  return o.transform().Path();
}

// Screen bounds of a rectangle in `object`'s own space.
Rect ScreenBounds(const GameObject& object, const Rect& local) {
  // The corners may be rotated or mirrored, so the bounds come from the smallest and largest
  // coordinates of all four.
  const std::array<glm::vec3, 4> k = WorldCorners(object, local);
  glm::vec2 lo(k[0]), hi(k[0]);
  for (const glm::vec3& c : k) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect::FromMinMax(lo, hi);
}

// A control a player taps: a button, or an object whose own component handles pointers (the
// driving controls, lane buttons) with a graphic that receives them.
bool TakesTaps(GameObject& object) {
  // A Button settles the matter alone: a disabled one makes this false whatever other handlers the
  // object has.
  if (Button* button = object.GetComponent<Button>()) return button->Enabled();
  Image* image = object.GetComponent<Image>();
  if (!image || !image->Enabled() || !image->raycastTarget) return false;
  for (const std::unique_ptr<Component>& c : object.Components())
    if (c->Enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
  return false;
}

// Collects elements and overflow issues in one pass. `order` grows with each object looked at,
// parents before children and earlier siblings before later ones, and so stands for drawing order
// within a canvas.
struct Walker {
  const FontMetrics& metrics;
  std::vector<Element> elements;
  std::vector<LayoutIssue> issues;
  long order = 0;

  void Walk(GameObject& object, const Rect& clip) {
    // Leaves out the whole subtree, not just this object.
    if (!object.ActiveInHierarchy()) return;
    Rect inner = clip;
    Mask* mask = object.GetComponent<Mask>();
    if (mask && !mask->Enabled()) mask = nullptr;
    if (!mask || mask->showMaskGraphic) Look(object, clip);
    // A mask cuts its children but not itself, so Look above gets the outer clip and only the
    // children get the narrower one. Nested masks add up through `inner`.
    if (mask) inner = clip.Intersect(ScreenRectOf(object));
    const std::vector<Transform*> children = object.transform().Children();
    for (Transform* child : children) Walk(child->gameObject(), inner);
  }

  void Look(GameObject& object, const Rect& clip) {
    // Taken once per object, so an image, a button and a text on it share one place in the drawing
    // order.
    const long at = order++;
    if (Image* image = object.GetComponent<Image>();
        image && image->Enabled() && image->DrawnColor().a >= 0.5f) {
      const Rect r = ScreenRectOf(object).Intersect(clip);
      if (!r.Empty()) elements.push_back({Element::kImage, &object, r, at});
    }
    // A button with an image is recorded twice, as kImage and kButton. The pair is never reported,
    // because Inside holds for an object and itself.
    if (TakesTaps(object)) {
      const Rect full = ScreenRectOf(object);
      const Rect r = full.Intersect(clip);
      if (!r.Empty()) elements.push_back({Element::kButton, &object, r, at});
    }
    if (Text* text = object.GetComponent<Text>(); text && text->Enabled()) LookAtText(*text, clip);
  }

  void LookAtText(Text& text, const Rect& clip) {
    const Color color = text.DrawnColor();
    // Nearly invisible and blank texts are skipped, so they can neither overflow nor overlap.
    if (color.a <= 0.1f) return;
    const std::string plain = text.PlainText();
    if (plain.find_first_not_of(" \t\n") == std::string::npos) return;
    GameObject& object = text.gameObject();
    const Rect local = LocalRectOf(object);
    // Laid out in the object's own units with the unclipped box; scale, rotation and masks come in
    // only afterwards.
    const TextBlock block =
        LayOutText(SplitRichText(text.text, color, text.fontSize, text.richText), local.width,
                   local.height, text.alignment, metrics);
    if (block.glyphs.empty()) return;
    // The letters' extent: pen points on the baselines, advances to the right, ascent and
    // descent of each run's size around the baseline.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const PlacedGlyph& g : block.glyphs) {
      // Metrics are for a size of 1, hence the factor g.size. At size 20, with a baseline at 10,
      // an ascent of 0.8 and a descent of 0.2, a letter reaches from y 6 to y 26.
      const float w = metrics.advance ? metrics.advance(g.codepoint) * g.size : g.size * 0.6f;
      x0 = std::min(x0, g.x);
      x1 = std::max(x1, g.x + w);
      y0 = std::min(y0, g.y - metrics.descent * g.size);
      y1 = std::max(y1, g.y + metrics.ascent * g.size);
    }
    const Rect ink_local{local.x + x0, local.y + y0, x1 - x0, y1 - y0};
    const Rect ink = ScreenBounds(object, ink_local);
    // Letters past the box (a long word, more lines than fit) spill out of it.
    const float tolerance = std::max(1.f, text.fontSize * 0.05f);
    if (block.width > local.width + tolerance || block.height > local.height + tolerance)
      issues.push_back(
          {"overflow", PathOf(object),
           fmt::format("\"{}\" needs {:.0f} x {:.0f} in a {:.0f} x {:.0f} box", plain.substr(0, 40),
                       block.width, block.height, local.width, local.height),
           ink});
    // Only the visible part becomes an element. Look has already advanced `order`, so order - 1 is
    // this object's own number.
    const Rect r = ink.Intersect(clip);
    if (!r.Empty()) elements.push_back({Element::kText, &object, r, order - 1});
  }
};

}  // namespace

// Gives for example "overlap: HUD/Score and HUD/Coins at (10, 20) 30 x 5". For an overflow `other`
// holds a sentence instead of a path, so a colon joins it.
std::string LayoutIssue::Describe() const {
  std::string s = kind + ": " + path;
  if (!other.empty()) s += (kind == "overflow" ? ": " : " and ") + other;
  return s + fmt::format(" at ({:.0f}, {:.0f}) {:.0f} x {:.0f}", rect.x, rect.y, rect.width,
                         rect.height);
}

std::vector<LayoutIssue> LayoutCheck::Check(GameObject& root,
                                            const std::vector<Rect>& reserved) const {
  const glm::vec2 size = ScreenSizeOf(root.world());
  const Rect screen{0, 0, size.x, size.y};
  // The clip starts far larger than any screen, not at the screen's edges, so that parts lying
  // outside stay in the rectangles for the offscreen test.
  Walker w{metrics_, {}, {}, 0};
  // Masks above the subtree clip it too.
  Rect clip{-1e6f, -1e6f, 2e6f, 2e6f};
  for (Transform* t = root.transform().Parent(); t; t = t->Parent())
    if (Mask* m = t->gameObject().GetComponent<Mask>(); m && m->Enabled())
      clip = clip.Intersect(ScreenRectOf(t->gameObject()));
  w.Walk(root, clip);

  // Canvases drawn later (a higher sort order) lie on top whatever their place in the tree.
  auto draw_key = [](const Element& e) {
    // Pairs compare by sort order first and walk order second: (0, 50) lies below (10, 3). Objects
    // without a canvas count as sort order 0.
    Canvas* canvas = e.object->GetComponentInParent<Canvas>();
    return std::pair<int, long>(canvas ? canvas->EffectiveSortOrder() : 0, e.order);
  };
  const float screen_area = Area(screen);
  // What lies under a full-screen panel drawn later (a pause panel over the HUD) is not seen.
  std::vector<Element> es;
  // Starts below every possible key, so nothing is dropped when there is no such panel. Otherwise
  // it ends as the key of the topmost image that covers 90% of the screen's area at an alpha of
  // 0.85 or more.
  std::pair<int, long> hidden_below(std::numeric_limits<int>::min(), -1);
  for (const Element& e : w.elements)
    if (e.kind == Element::kImage && Area(e.rect) >= 0.9f * screen_area) {
      Image* image = e.object->GetComponent<Image>();
      if (image && image->DrawnColor().a >= 0.85f)
        hidden_below = std::max(hidden_below, draw_key(e));
    }
  // The comparison is strict, so the panel itself and whatever shares its object stay in.
  for (const Element& e : w.elements)
    if (!(draw_key(e) < hidden_below)) es.push_back(e);
  std::vector<LayoutIssue> issues;
  for (LayoutIssue& issue : w.issues) {
    // An overflow counts only if its text is still among the visible elements. The issue keeps no
    // object, so the match goes by path.
    const bool seen = std::any_of(es.begin(), es.end(), [&](const Element& e) {
      return e.kind == Element::kText && PathOf(*e.object) == issue.path;
    });
    if (seen) issues.push_back(std::move(issue));
  }
  for (std::size_t i = 0; i < es.size(); ++i) {
    const Element& a = es[i];
    // Images are never the subject of an issue here; they matter only as `b`, the thing that
    // covers.
    if (a.kind == Element::kImage) continue;
    const std::string path = PathOf(*a.object);
    for (const Rect& r : reserved)
      if (Meets(a.rect, r, 1.f)) issues.push_back({"reserved", path, "banner", a.rect});
    if (a.rect.x < -1 || a.rect.y < -1 || a.rect.x + a.rect.width > screen.width + 1 ||
        a.rect.y + a.rect.height > screen.height + 1)
      issues.push_back({"offscreen", path, "screen", a.rect});
    // Runs over all elements, not just those after `i`, because a covering image may stand earlier
    // in the list when its canvas sorts higher. The j > i test below keeps an overlap from being
    // reported twice.
    for (std::size_t j = 0; j < es.size(); ++j) {
      if (i == j) continue;
      const Element& b = es[j];
      // A label on its button or a button on its panel is meant to overlap, so relatives in the
      // tree are not compared.
      if (Inside(*a.object, *b.object) || Inside(*b.object, *a.object)) continue;
      if (!Meets(a.rect, b.rect)) continue;
      if (b.kind != Element::kImage) {
        if (j > i) issues.push_back({"overlap", path, PathOf(*b.object), a.rect.Intersect(b.rect)});
        continue;
      }
      // An image drawn over the element: dimmers and full backgrounds do not count.
      if (draw_key(b) < draw_key(a) || Area(b.rect) >= 0.9f * screen_area) continue;
      const Rect shared = a.rect.Intersect(b.rect);
      // A button may lose up to a quarter of its area: at 100 x 40 a shared 30 x 30 passes and 40
      // x 30 is reported. Text has no such allowance.
      if (a.kind == Element::kButton && Area(shared) < 0.25f * Area(a.rect)) continue;
      issues.push_back({"covered", path, PathOf(*b.object), shared});
    }
  }
  return issues;
}

// Returns nothing when one image, on the panel or a direct child, covers the panel's rectangle to
// within a pixel at an alpha of 0.95 or more. Images that cover it only together do not count, nor
// do deeper descendants.
std::optional<LayoutIssue> LayoutCheck::CheckOpaque(GameObject& panel) {
  const Rect want = ScreenRectOf(panel);
  auto covers = [&](GameObject& o) {
    Image* image = o.GetComponent<Image>();
    if (!o.ActiveInHierarchy() || !image || !image->Enabled()) return false;
    if (image->DrawnColor().a < 0.95f) return false;
    const Rect r = ScreenRectOf(o);
    return r.x <= want.x + 1 && r.y <= want.y + 1 && r.x + r.width >= want.x + want.width - 1 &&
           r.y + r.height >= want.y + want.height - 1;
  };
  if (covers(panel)) return std::nullopt;
  for (Transform* child : panel.transform().Children())
    if (covers(child->gameObject())) return std::nullopt;
  return LayoutIssue{"see-through", PathOf(panel), "", want};
}

// Empty when the world has no SdkSystem. The rectangles are computed for the same screen size that
// Check uses, so they can be compared with its elements directly.
std::vector<Rect> LayoutCheck::BannerRects(World& world) {
  std::vector<Rect> out;
  SdkSystem* sdks = world.GetSystem<SdkSystem>();
  if (!sdks) return out;
  const glm::vec2 size = ScreenSizeOf(world);
  const float dpi = OverlayLayout::WindowDpi(size.x, size.y, Screen::dpi());
  for (const AdsSdk::BannerInfo& b : sdks->ads().VisibleBanners())
    out.push_back(OverlayLayout::Banner(size.x, size.y, dpi, b.size, b.position));
  return out;
}

// The font file is read on the first call only and the result is shared from then on. If it cannot
// be loaded, each character counts as 0.6 of the font size wide, so 12 at size 20.
const FontMetrics& LayoutCheck::DefaultMetrics() {
  static const FontMetrics metrics = [] {
    FontMetrics m;
    std::string error;
    if (!LoadFontMetrics(FontAtlas::DefaultFile(false), &m, &error))
      m.advance = [](char32_t) { return 0.6f; };
    return m;
  }();
  return metrics;
}

}  // namespace engine
