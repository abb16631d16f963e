/*
 * Registers a component that just holds references; the camera and director headers complete its
 * forward-declared types.
 */
#include "presentation/intro_level_overview_cutscene_manager.h"

#include "platform/assets/component_registry.h"
#include "platform/render/camera.h"
#include "platform/timeline/playable_director.h"

REGISTER_COMPONENT(LevelOverviewCutsceneManager)
