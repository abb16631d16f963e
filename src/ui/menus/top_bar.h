#pragma once
// The animated header of a panel: back button, title fill, title text, then the shop image slid in.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class TopBar : public engine::Component {
 public:
  engine::Ref<engine::Image> PanelTitleImg;
  engine::Ref<engine::Text> PanelText;
  engine::Ref<engine::Image> ShopImg, UnderlineImg, BackButton;
  RECORD_FIELDS(PanelTitleImg, PanelText, ShopImg, UnderlineImg, BackButton)

  void OnEnable() override;
};
