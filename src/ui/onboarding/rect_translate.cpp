/*
 * Flies an object between two points while a progress value runs from 0 to 1. StartMovement arms
 * the flight and draws two random weights that stay fixed until it is called again. Update then
 * blends the two curves with those weights each frame, and does nothing while no flight is armed.
 */
#include "ui/onboarding/rect_translate.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(RectTranslate)

float ProgressCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  if (t <= keys.front().x) return keys.front().y;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const glm::vec2 a = keys[i - 1], b = keys[i];
    // Keys must be sorted by x. With (0, 0), (0.5, 0.8) and (1, 1), t = 0.25 gives 0.8 * 0.25 /
    // 0.5 = 0.4.
    if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
  }
  return keys.back().y;
}

void RectTranslate::SetLabel(const std::string& value) {
  if (engine::Text* label = coinsLbl.Get()) label->SetText(value);
}

void RectTranslate::StartMovement(glm::vec2 startPos, glm::vec2 endPos) {
  start_ = {startPos.x + errorX, startPos.y};
  end_ = {endPos.x + errorX, endPos.y};
  Menu::PlayEffect(SoundNames::CashMovement);
  mix_x_ = engine::Random::Global().Range(0.f, 1.f);
  mix_y_ = engine::Random::Global().Range(0.f, 1.f);
  progress_ = 0;
  moving_ = true;
}

void RectTranslate::Update() {
  if (!moving_) return;
  progress_ += engine::Time::deltaTime() * movementSpeed;
  if (progress_ >= 1.f) {
    moving_ = false;
    // The exact end is set here because the authored curves need not finish at 1.
    transform().SetPosition({end_.x, end_.y, 0.f});
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
    if (deathOnComplete) engine::Object::Destroy(&gameObject());
    return;
  }
  const float e1x = extreme1.Evaluate(progress_), e2x = extreme2.Evaluate(progress_);
  // With e1x 0.2, e2x 0.6 and mix_x_ 0.5, fx is 0.4. A different weight for y bends the path off
  // the straight line.
  const float fx = std::clamp(e1x + (e2x - e1x) * mix_x_, 0.f, 1.f);
  const float fy = std::clamp(e1x + (e2x - e1x) * mix_y_, 0.f, 1.f);
  transform().SetPosition(
      {start_.x + (end_.x - start_.x) * fx, start_.y + (end_.y - start_.y) * fy, 0.f});
}
