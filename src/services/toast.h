#pragma once
// The game's own pop-up message and busy indicator, drawn over every scene: a short message that
// hides itself, a persistent message layer and an activity indicator. One lives at a time, made
// from the template "Toast" on first use and kept across scene loads.
//
//   Toast::current()->Show("No Internet", 1.5f);

#include <string>
#include <string_view>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

class Toast : public engine::Component {
  INVOKABLE(Toast, Hide, ShowActivityIndicator, HideActivityIndicator)

 public:
  static constexpr std::string_view kTemplate = "Toast";

  engine::Ref<engine::Text> toast_Text;
  engine::Ref<engine::CanvasGroup> _canvasGroupToast;
  engine::Ref<engine::CanvasGroup> _canvasGroupLayer;
  engine::Ref<engine::Text> layer_Text;
  engine::Ref<engine::GameObject> layerUnlockMessage;
  engine::Ref<engine::GameObject> activityIndicator;
  RECORD_FIELDS(toast_Text, _canvasGroupToast, _canvasGroupLayer, layer_Text, layerUnlockMessage,
                activityIndicator)

  // The live toast; made from the template when there is none (nullptr, logged, when the
  // template cannot be made).
  static Toast* current();

  // The short message, hidden again after `seconds` of real time (a pending hide is replaced).
  void Show(std::string_view message, float seconds);
  // The persistent layer; it stays until the scene hides it.
  void Show(std::string_view message);
  void Hide();
  void ShowActivityIndicator();
  void HideActivityIndicator();
  bool isActivityIndicatorEnabled() const;

  void Awake() override;

 private:
  engine::Routine HideAfter(float seconds);
  engine::RoutineHandle hide_;
};
