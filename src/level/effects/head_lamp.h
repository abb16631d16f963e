#pragma once
// A car's head lamp: sets the spot light on its object to the strength the scene's light level
// asks for. Under a dark sky (the night beach) the lamps burn at `nightIntensity` and light the
// road ahead; in daylight they keep `dayIntensity`, so a sunny scene barely changes. Between the
// two levels the strength blends. Render state only: nothing in the race reads it.
//
//   {"type": "Light", "lightType": "Spot", ...}, {"type": "HeadLamp", "nightIntensity": 3.2}

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class HeadLamp : public engine::Component {
 public:
  float nightIntensity = 2.8f;
  float dayIntensity = 0.25f;
  // The scene's light level (sun plus sky ambient, by luminance) at or below which it is night,
  // and at or above which it is day.
  float nightLightLevel = 0.5f;
  float dayLightLevel = 0.8f;
  // Only the player's car casts its beams: a pack of opponents' long beams shades nearly every
  // pixel near it eight times over (the night race fell under 60 frames a second). The other
  // cars keep their glowing lamp faces.
  bool beamOnlyForPlayer = true;
  RECORD_FIELDS(nightIntensity, dayIntensity, nightLightLevel, dayLightLevel, beamOnlyForPlayer)

  void Start() override;

  // The lamp strength for a scene of light level `level`.
  float IntensityFor(float level) const;
  // The light level of the scene this object is in: the sun's luminance times its intensity
  // plus the sky ambient's luminance times the ambient intensity.
  float SceneLightLevel() const;
  // The lamp sits on the player's car (an object above it is tagged "Player").
  bool OnPlayersCar() const;
};
