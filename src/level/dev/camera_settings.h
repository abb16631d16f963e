#pragma once
// Per-layer draw distances for the main camera: the camera culls by spherical distance with
// `layerCullDistances` in layer order (layers past the list keep the far plane).

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class CameraSettings : public engine::Component {
 public:
  std::vector<std::string> layerName;
  std::vector<float> layerCullDistance;
  RECORD_FIELDS(layerName, layerCullDistance)

  void Awake() override;
};
