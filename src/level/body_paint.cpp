/*
 * Looks up paint colours and writes them onto the body's materials. A caller gets the colour from
 * the table first, then the material instances, then paints each one, so a paint without an entry
 * can be refused before a material is touched.
 */
#include "level/body_paint.h"

#include "data/car_scriptable_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

bool BodyPaint::Colour(const CarScriptableObject& cars, Paints paint, engine::Color* out) {
  const auto index = static_cast<std::size_t>(paint);
  if (index >= cars._PaintsData.size()) {
    engine::Log::Errorf("BodyPaint: the paint table has no entry for paint {}",
                        static_cast<int>(paint));
    // `out` is left as it was, so the caller must not use its colour after a false.
    return false;
  }
  *out = cars._PaintsData[index].PaintColour;
  return true;
}

std::vector<engine::SharedMaterial> BodyPaint::Materials(engine::Renderer& body,
                                                         const CarModel& car) {
  std::vector<engine::SharedMaterial> own = body.materials();
  std::vector<engine::SharedMaterial> out;
  for (int slot : car.BodyMaterialsIndex) {
    // The slots come from the car's record, so negative, too large and empty ones are skipped;
    // with 3 materials, slots {0, 3} give just the first.
    if (slot >= 0 && static_cast<std::size_t>(slot) < own.size() && own[slot]) {
      out.push_back(own[slot]);
      continue;
    }
    engine::Log::Errorf("BodyPaint: the body of {} has no material in slot {} ({} materials)",
                        car.name, slot, own.size());
  }
  return out;
}

void BodyPaint::ApplyEmission(engine::Material& material) {
  material.EnableKeyword("_EMISSION");
  const engine::Color c = material.color();
  material.SetColor("_EmissionColor",
                    engine::Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a * 0.6f});
}

void BodyPaint::Paint(engine::Material& material, const engine::Color& colour) {
  material.SetColor(colour);
  ApplyEmission(material);
}
