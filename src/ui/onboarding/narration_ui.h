#pragma once
// The narration canvas: narrator picture, typed message box, name prompt and the fade that
// darkens the menu behind them.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

struct NarrationUI {
  engine::Ref<engine::GameObject> _Canvas, _Overlay, _GirlImg, _MessageBox, _InputBox, _InputPanel,
      _OKBtnObj;
  engine::Ref<engine::InputField> InputField;
  engine::Ref<engine::Text> MessageText;
  engine::Ref<engine::Image> MessageBoxImg;
  engine::Ref<engine::Button> OkButton;
  engine::Ref<engine::GameObject> ProceedButton;
  engine::Ref<engine::Image> FadeImg;
  RECORD_FIELDS(_Canvas, _Overlay, _GirlImg, _MessageBox, _InputBox, _InputPanel, _OKBtnObj,
                InputField, MessageText, MessageBoxImg, OkButton, ProceedButton, FadeImg)
};
