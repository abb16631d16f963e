#pragma once
// Picks the scene's sky at random from its list when the scene starts.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

class SkyBoxManager : public engine::Component {
 public:
  std::vector<engine::SharedMaterial> TotalSkyBox;
  RECORD_FIELDS(TotalSkyBox)

  void Start() override;
};
