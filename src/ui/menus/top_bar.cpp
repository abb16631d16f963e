/*
 * Plays a panel header's entrance as a chain of tweens, restarted from a collapsed state whenever
 * the component is enabled. Each step starts in the completion callback of the one before: back
 * button, title fill, title text, shop image, about 0.55 seconds in total.
 */
#include "ui/menus/top_bar.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

REGISTER_COMPONENT(TopBar)

namespace {
constexpr float kShopSlide = 250.f;
}

void TopBar::OnEnable() {
  // All five references must be set or nothing is touched, even though UnderlineImg is not
  // animated here.
  if (!PanelTitleImg || !PanelText || !ShopImg || !UnderlineImg || !BackButton) return;
  engine::GameObject& back = BackButton->gameObject();
  engine::GameObject& title = PanelText->gameObject();
  engine::GameObject& shop = ShopImg->gameObject();
  PanelTitleImg->SetFillAmount(0);
  back.transform().SetLocalScale(glm::vec3(0.f));
  title.transform().SetLocalScale(glm::vec3(0.f));
  shop.SetActive(false);

  // Read before the slide, because the last step starts 250 units left of this point and ends on
  // it: a local x of 400 starts at 150.
  const glm::vec3 place = shop.transform().LocalPosition();
  engine::Ref<engine::GameObject> shop_ref(shop);
  engine::Tweens::Scale(back, 1.f, 0.1f)
      .SetEase(engine::Ease::InOutElastic)
      .OnComplete(this, [this, shop_ref, place] {
        // The callbacks run in later frames, so references checked at the top are checked again
        // before use.
        if (!PanelTitleImg || !PanelText) return;
        engine::Tweens::Fill(*PanelTitleImg, 1.f, 0.2f).OnComplete(this, [this, shop_ref, place] {
          if (!PanelText) return;
          engine::Tweens::Scale(PanelText->gameObject(), 1.f, 0.1f)
              .SetEase(engine::Ease::InOutElastic)
              .OnComplete(this, [shop_ref, place] {
                engine::GameObject* s = shop_ref.Get();
                if (!s) return;
                s->transform().SetLocalPosition(place - glm::vec3(kShopSlide, 0.f, 0.f));
                s->SetActive(true);
                engine::Tweens::LocalMove(*s, place, 0.15f).SetEase(engine::Ease::Linear);
              });
        });
      });
}
