#pragma once
// A one-line text input. A tap selects it (onSelect, then typing goes into it); typed characters
// arrive through the Input service; Return or a tap elsewhere ends the edit (onEndEdit). The text
// shows in `textComponent`; `placeholder` shows while the text is empty.

#include <string>

#include "platform/assets/ref_codec.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace engine {

class InputField : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;  // 0: no limit
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  UiEvent<std::string> onValueChanged{this, "onValueChanged"};
  UiEvent<std::string> onEndEdit{this, "onEndEdit"};
  UiEvent<std::string> onSelect{this, "onSelect"};
  RECORD_FIELDS_WITH_BASE(Selectable, text, characterLimit, textComponent, placeholder,
                          onValueChanged, onEndEdit, onSelect)

  void Awake() override { ShowText(); }
  void Update() override;
  void OnDisable() override;

  // Replaces the text (cut to the limit) and raises onValueChanged when it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  PointerMask HandledPointerEvents() const override {
    return Selectable::HandledPointerEvents() | PointerBit(PointerEventKind::Click);
  }
  void OnPointerClick(const PointerData& data) override;

 private:
  std::string Limited(std::string value) const;
  void ShowText();
  bool focused_ = false;
  long long focus_frame_ = -1;
};

}  // namespace engine
