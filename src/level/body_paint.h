#pragma once
// Painting a car body: the paint table's colour of a paint, the body's paintable materials (its
// own instances at the car's listed slots) and the emission every painted material gets.
// Shared by the level's car paint and the showroom.

#include <string_view>
#include <vector>

#include "data/enumerations.h"
#include "platform/core/color.h"
#include "platform/render/material.h"

class CarModel;
class CarScriptableObject;
namespace engine {
class Renderer;
}

class BodyPaint {
 public:
  // The paint table's colour for `paint`; false (logged) when the table has no entry for it.
  static bool Colour(const CarScriptableObject& cars, Paints paint, engine::Color* out);
  // The body's own materials at the car's listed slots; a slot the body does not have is left
  // out and logged with the car's name.
  static std::vector<engine::SharedMaterial> Materials(engine::Renderer& body, const CarModel& car);
  // Emission on, at 0.6 of the material's colour (all four channels).
  static void ApplyEmission(engine::Material& material);
  // The colour, then the emission.
  static void Paint(engine::Material& material, const engine::Color& colour);
};
