/*
 * Assigns one randomly picked material from the list to the global skybox setting at start, or
 * logs an error and leaves the sky alone when the list is empty.
 */
#include "modes/props/sky_box_manager.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/render_settings.h"

REGISTER_COMPONENT(SkyBoxManager)

void SkyBoxManager::Start() {
  if (TotalSkyBox.empty()) {
    engine::Log::Errorf("SkyBoxManager on {}: no skies to choose from; the sky stays",
                        transform().Path());
    return;
  }
  // The pick is used as an index unchecked, so it relies on Range leaving out its upper bound: 3
  // skies give 0, 1 or 2.
  const int pick = gameObject().world().random().Range(0, static_cast<int>(TotalSkyBox.size()));
  engine::RenderSettings::skybox = TotalSkyBox[static_cast<std::size_t>(pick)];
}
