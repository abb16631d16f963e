// The showroom on the shipped main menu: the selected car drops onto its stand, browsing switches
// the model and its paint, a paint blends in (and stops when cancelled), the turntable spins,
// turns under a drag and tilts within 30 degrees; the tuning panel's events at the top level;
// the boosters shop brings its cards up to date when it opens.

#include <cmath>

#include "data/car_scriptable_object.h"
#include "level/body_paint.h"
#include "platform/render/mesh_renderer.h"
#include "ui/menus/booster_card.h"
#include "ui/menus/car_rotation.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/show_room_car_manager.h"
#include "ui/menus/time_model.h"
#include "ui/menus/tuning_manager.h"

namespace stuntcar::test {
namespace {

class ShowroomTest : public MenuFixture {
 protected:
  ShowRoomCarManager& Showroom() { return Get<ShowRoomCarManager>("ShowRoom"); }
  CarRotation& Stand() { return Get<CarRotation>("ShowRoom/Stand"); }
  CarModel& Car(int i) { return Store().CarsScriptableObjectData->CarsData.at(i); }
  float ModelHeight(const std::string& car) {
    return At("ShowRoom/Stand/Models/" + car).transform().LocalPosition().y;
  }
  engine::Color BodyColour() {
    engine::GameObject* model = Showroom().InstantiatedCarModel.Get();
    auto* body = model->transform().Child(0)->gameObject().GetComponent<engine::MeshRenderer>();
    return body->materials().at(0)->color();
  }
  engine::Color PaintColour(Paints p) {
    return Store().CarsScriptableObjectData->_PaintsData.at(static_cast<int>(p)).PaintColour;
  }
};

TEST_F(ShowroomTest, TheSelectedCarDropsOntoItsStandInASecond) {
  OpenMenu(1);
  EXPECT_FALSE(Active("ShowRoom/Stand/Models/Pipsqueak"));
  Seconds(0.25f);
  EXPECT_TRUE(Active("ShowRoom/Stand/Models/Pipsqueak"));
  const float rest = Showroom().CarPosition.at(0).y;
  EXPECT_GT(ModelHeight("Pipsqueak"), rest + 1.f);
  Seconds(0.5f);
  EXPECT_GT(ModelHeight("Pipsqueak"), rest + 0.01f);
  Seconds(0.55f);
  EXPECT_NEAR(ModelHeight("Pipsqueak"), rest, 1e-4f);
}

TEST_F(ShowroomTest, BrowsingSwitchesTheModelAndItsStoredPaint) {
  OpenMenu();
  Car(1).CurrentPaint = Paints::Yellow;
  Tap("Canvas/MainMenuPanel/PlayBtn");
  Tap("Canvas/GaragePanel/Arrows/RightBtn");
  EXPECT_FALSE(Active("ShowRoom/Stand/Models/Pipsqueak"));
  EXPECT_TRUE(Active("ShowRoom/Stand/Models/DuneHopper"));
  EXPECT_EQ(Showroom().CurrentColourOfCar, Paints::Yellow);
  EXPECT_EQ(BodyColour(), PaintColour(Paints::Yellow));
  // A change drops the model in half a second (the tap took a few frames of it).
  Seconds(0.3f);
  EXPECT_GT(ModelHeight("DuneHopper"), Showroom().CarPosition.at(1).y + 0.01f);
  Seconds(0.15f);
  EXPECT_NEAR(ModelHeight("DuneHopper"), Showroom().CarPosition.at(1).y, 1e-4f);
  // Each change saves the car list with the stored paint.
  EXPECT_NE(prefs().GetString("CarsData").find("\"CurrentPaint\":3"), std::string::npos);
}

TEST_F(ShowroomTest, ACarWithoutAModelIsIgnoredAndLogged) {
  OpenMenu();
  Hub().OnCarChangeEvent.Invoke(99);
  EXPECT_EQ(Showroom().CurrentCar, 0);
  EXPECT_TRUE(Active("ShowRoom/Stand/Models/Pipsqueak"));
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().back().find("no showroom model for car 99"), std::string::npos);
}

TEST_F(ShowroomTest, APaintBlendsInAndTheOriginalChangesNothing) {
  OpenMenu();
  const engine::Color start = BodyColour();
  Showroom().ApplyCarPaint(Paints::Orignal, true);
  EXPECT_FALSE(Showroom().IsBlending());
  EXPECT_EQ(Car(0).CurrentPaint, Paints::Orignal);
  EXPECT_EQ(BodyColour(), start);

  Showroom().ApplyCarPaint(Paints::Red, true);
  EXPECT_EQ(Car(0).CurrentPaint, Paints::Red);
  Seconds(0.4f);
  EXPECT_FALSE(Get<engine::ParticleSystem>("ShowRoom/Stand/TopParticle").isPlaying());
  Seconds(0.1f);
  // Past 45 % of the blend the paint burst has started, the colour halfway there.
  EXPECT_TRUE(Get<engine::ParticleSystem>("ShowRoom/Stand/TopParticle").isPlaying());
  EXPECT_NE(BodyColour(), PaintColour(Paints::Red));
  Seconds(0.6f);
  EXPECT_FALSE(Showroom().IsBlending());
  EXPECT_EQ(BodyColour(), PaintColour(Paints::Red));
}

TEST_F(ShowroomTest, DisablingTheShowroomCancelsItsBlend) {
  OpenMenu();
  Showroom().ApplyCarPaint(Paints::Purple, true);
  Seconds(0.3f);
  ASSERT_TRUE(Showroom().IsBlending());
  At("ShowRoom").SetActive(false);
  EXPECT_FALSE(Showroom().IsBlending());
  // The paint is stored even though the look stopped where it was.
  EXPECT_EQ(Car(0).CurrentPaint, Paints::Purple);
}

TEST_F(ShowroomTest, TheStandSpinsTurnsUnderADragAndTiltsWithinThirtyDegrees) {
  OpenMenu();
  CarRotation& stand = Stand();
  const float yaw = stand.transform().LocalEulerAngles().y;
  Seconds(1.f);
  EXPECT_NEAR(std::fmod(stand.transform().LocalEulerAngles().y - yaw + 360.f, 360.f), 10.f, 0.3f);

  // A press over the interface starts no drag: the stand goes on spinning.
  stand.Step(0, 0, /*pressed=*/true, false, /*over_ui=*/true, 1.f / 60.f);
  EXPECT_FALSE(stand.isMouseDragging);
  stand.Step(0, 0, true, false, false, 1.f / 60.f);
  ASSERT_TRUE(stand.isMouseDragging);
  // Mostly vertical movement tilts, down to the limit and no further.
  for (int i = 0; i < 100; ++i) stand.Step(0.f, 2.f, false, false, false, 1.f / 60.f);
  EXPECT_FLOAT_EQ(stand.currentRotationZ, -30.f);
  for (int i = 0; i < 100; ++i) stand.Step(0.f, -2.f, false, false, false, 1.f / 60.f);
  EXPECT_FLOAT_EQ(stand.currentRotationZ, 30.f);
  // Sideways movement turns the target by 7 degrees per unit.
  const float target = stand.targetRotation.y;
  stand.Step(2.f, 0.f, false, false, false, 1.f / 60.f);
  EXPECT_NEAR(stand.targetRotation.y, std::fmod(target + 14.f, 360.f), 1e-3f);
  stand.Step(0, 0, false, /*released=*/true, false, 1.f / 60.f);
  EXPECT_FALSE(stand.isMouseDragging);
}

TEST_F(ShowroomTest, AtTheTopATuningTapOnlyReportsTheClick) {
  prefs().SetInt("Coins", 5000);
  OpenMenu();
  Car(1).IsUnlocked = true;
  Car(1).CarTuningAttributes.Acceleration = 3;
  Tap("Canvas/MainMenuPanel/PlayBtn");
  Tap("Canvas/GaragePanel/Arrows/RightBtn");
  Tap("Canvas/GaragePanel/TuningBtn");
  Seconds(1.f);
  EXPECT_EQ(TextAt("Canvas/TuningPanel/Rows/Acceleration/TuneBtn/Price"), "MAX");
  const std::size_t before = Events().size();
  Tap("Canvas/TuningPanel/Rows/Acceleration/TuneBtn");
  EXPECT_EQ(EventsFrom(before),
            std::vector<std::string>{"MainMenu:Tuning:Car2:Acceleration:Clicked"});
  EXPECT_EQ(prefs().GetInt("Coins"), 5000);
  // A row the coins cannot pay for changes nothing either.
  prefs().SetInt("Coins", 10);
  Tap("Canvas/TuningPanel/Rows/Nitro/TuneBtn");
  EXPECT_EQ(EventsFrom(before + 1),
            (std::vector<std::string>{"MainMenu:Tuning:Car2:Nitro:Clicked",
                                      "MainMenu:Tuning:Car2:Nitro:NotEnoughCoins"}));
  EXPECT_EQ(Car(1).CarTuningAttributes.Nitro, 0);
}

TEST(TuningPrices, ByPurchaseTypeAndLevel) {
  struct Case {
    PurchaseType type;
    int price;
    TuneAttributes attribute;
    int level, expected;
  };
  for (const Case& c : {Case{PurchaseType::Coins, 10000, TuneAttributes::Acceleration, 0, 1400},
                        Case{PurchaseType::Coins, 10000, TuneAttributes::Acceleration, 1, 2800},
                        Case{PurchaseType::Coins, 10000, TuneAttributes::Acceleration, 2, 4200},
                        Case{PurchaseType::Ad, 3, TuneAttributes::Nitro, 0, 6000},
                        Case{PurchaseType::Gems, 40, TuneAttributes::TopSpeed, 1, 14},
                        Case{PurchaseType::Money, 499, TuneAttributes::Handling, 0, 49},
                        Case{PurchaseType::Coins, 0, TuneAttributes::Nitro, 2, 0}}) {
    CarModel car;
    car.PurchaseType = c.type;
    car.Price = c.price;
    EXPECT_EQ(TuningManager::UpgradePrice(car, c.attribute, c.level), c.expected)
        << c.price << " " << static_cast<int>(c.attribute) << " " << c.level;
  }
}

TEST(BoosterTimeText, TheFirstUnitThatIsNotZero) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c :
       {Case{600, "10 minutes Remaining"}, Case{599.5f, "9 minutes Remaining"},
        Case{2 * 3600 + 5 * 60, "2 hours Remaining"}, Case{59, "59 seconds Remaining"},
        Case{0.4f, "0 seconds Remaining"}, Case{25 * 3600, "1 days Remaining"}})
    EXPECT_EQ(TimeModel::Split(c.seconds).RemainingText(), c.text) << c.seconds;
}

class BoosterShopTest : public MenuFixture {
 protected:
  BoosterModel& Booster(BoosterType t) { return *Store().BoostersScriptableObjectData->Find(t); }
  BoosterCard& Card(const std::string& name) {
    return Get<BoosterCard>("Canvas/BoosterPanel/Cards/" + name);
  }
};

TEST_F(BoosterShopTest, ACardShowsItsPriceAgainWhenItsBoosterEndedWhileTheShopWasClosed) {
  prefs().SetInt("Coins", 5000);
  OpenMenu();
  Nav().OpenPanel("Boosters");
  Frames(2);
  Tap("Canvas/BoosterPanel/Cards/ExtraTank/BuyBtn");
  ASSERT_TRUE(Booster(BoosterType::ExtraTank).IsActive);
  EXPECT_TRUE(Active("Canvas/BoosterPanel/Cards/ExtraTank/RemainingTime"));
  At("Canvas/BoosterPanel").SetActive(false);
  // The booster runs out while the shop is closed (no finish reaches its cards).
  Booster(BoosterType::ExtraTank).IsActive = false;
  At("Canvas/BoosterPanel").SetActive(true);
  Frames(1);
  EXPECT_FALSE(Active("Canvas/BoosterPanel/Cards/ExtraTank/RemainingTime"));
  EXPECT_TRUE(Active("Canvas/BoosterPanel/Cards/ExtraTank/BuyBtn/Price"));
  EXPECT_EQ(TextAt("Canvas/BoosterPanel/Cards/ExtraTank/BuyBtn/Price"), "2000");
}

TEST_F(BoosterShopTest, AnAdRewardForAnActiveBoosterGrantsNothing) {
  prefs().SetInt("BoosterAdsWatchedAvoidance", 1);
  OpenMenu();
  Nav().OpenPanel("Boosters");
  Frames(2);
  EXPECT_EQ(TextAt("Canvas/BoosterPanel/Cards/Avoidance/BuyBtn/Price"), "Watch Ad 1");
  Card("Avoidance").AdWatched();
  ASSERT_TRUE(Booster(BoosterType::Avoidance).IsActive);
  EXPECT_EQ(prefs().GetInt("BoosterAdsWatchedAvoidance", -1), 0);
  EXPECT_EQ(prefs().GetInt("BoosterAvoidance", -1), 300);
  const float left = Booster(BoosterType::Avoidance).RemainingTime;
  Frames(30);
  // A late second reward neither restarts the time nor counts an ad.
  Card("Avoidance").AdWatched();
  EXPECT_LT(Booster(BoosterType::Avoidance).RemainingTime, left);
  EXPECT_EQ(prefs().GetInt("BoosterAdsWatchedAvoidance", -1), 0);
}

}  // namespace
}  // namespace stuntcar::test
