#include "level/vehicle/vxt_game_link.h"

namespace {
VXT_LevelLink no_level;
VXT_PresentationLink no_presentation;
}  // namespace

VXT_LevelLink& VXT_GameLink::Level() {
  VXT_LevelLink* l = level_.Get();
  return l ? *l : no_level;
}

VXT_PresentationLink& VXT_GameLink::Presentation() {
  VXT_PresentationLink* p = presentation_.Get();
  return p ? *p : no_presentation;
}

void VXT_GameLink::SetLevel(const engine::Object& owner, VXT_LevelLink* link) {
  level_ = engine::Ref<VXT_LevelLink>::Of(owner, link);
}

void VXT_GameLink::SetPresentation(const engine::Object& owner, VXT_PresentationLink* link) {
  presentation_ = engine::Ref<VXT_PresentationLink>::Of(owner, link);
}

void VXT_GameLink::Clear() {
  level_.Clear();
  presentation_.Clear();
}
