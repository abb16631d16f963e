/*
 * Makes reward rows from a template and accepts a copy only if its root carries a LevelStateModel,
 * so callers get a usable row or null.
 */
#include "ui/level_complete/level_complete_properties.h"

#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"

LevelStateModel* LevelCompleteProperties::CreateRow() const {
  engine::GameObject* parent = PropertyParent.Get();
  if (!parent) {
    engine::Log::Error("LevelCompleteProperties: no PropertyParent to put a reward row in");
    return nullptr;
  }
  engine::GameObject* row = engine::Instantiate(PropertyPrefab, &parent->transform());
  if (!row) {
    engine::Log::Errorf("LevelCompleteProperties: the reward row template '{}' could not be made",
                        PropertyPrefab);
    return nullptr;
  }
  auto* model = row->GetComponent<LevelStateModel>();
  if (!model) {
    engine::Log::Errorf(
        "LevelCompleteProperties: the reward row template '{}' has no "
        "LevelStateModel",
        PropertyPrefab);
    // Without this the rejected copy would stay under the parent; model is null here, so the
    // caller still gets null.
    engine::Object::Destroy(row);
  }
  return model;
}
