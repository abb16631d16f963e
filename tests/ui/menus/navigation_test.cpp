// The main menu's navigator on the shipped scene: the start, the return from a level through
// Home, the panel tables and bad panel names.

#include <glm/geometric.hpp>

#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_fixture.h"

namespace stuntcar::test {
namespace {

// Drives the menu by taps and by direct OpenPanel and ClosePanel calls, then reads the result from
// the active panels and the recorded events. Whatever steers the opening, such as the coin balance
// or the home flag, is set before OpenMenu. The event list keeps growing during a test, so checks
// on exact events note its size first and compare only what came later.
class NavigationTest : public MenuFixture {};

TEST_F(NavigationTest, FreshStartShowsHomeWithTheBalances) {
  prefs().SetInt("Coins", 12500);
  OpenMenu();
  EXPECT_EQ(Count("MainMenu:Home:Show"), 1);
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
  EXPECT_FALSE(Active(kGarage));
  EXPECT_EQ(TextAt("Canvas/MainMenuPanel/Coins"), "12.5K");
}

TEST_F(NavigationTest, ReturningThroughHomeLandsInTheGarageOnce) {
  ScriptableobjectManager::Keys().IsHomeButtonClicked = true;
  OpenMenu();
  EXPECT_TRUE(Active(kGarage));
  EXPECT_FALSE(Active("Canvas/MainMenuPanel"));
  EXPECT_EQ(Count("MainMenu:Garage:Clicked"), 1);
  EXPECT_EQ(Count("MainMenu:Home:Show"), 0);
  // The flag serves one opening: the menu clears it while it acts on it.
  EXPECT_FALSE(ScriptableobjectManager::Keys().IsHomeButtonClicked);
  EXPECT_FALSE(Nav().IgnoreAd) << "the skipped interstitial is used up";
  EXPECT_FALSE(Get<GarageManager>(kGarage).IsFromMainMenuButton);
}

TEST_F(NavigationTest, PanelsOpenAndCloseByTheirTables) {
  OpenMenu();
  Tap("Canvas/MainMenuPanel/GarageBtn");
  EXPECT_TRUE(Get<GarageManager>(kGarage).IsFromMainMenuButton);
  EXPECT_TRUE(Active(kGarage));
  Nav().ClosePanel("GarageFromMainMenuButton");
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
  EXPECT_FALSE(Active(kGarage));

  Nav().OpenPanel("ModeSelection");
  EXPECT_TRUE(Active("Canvas/ModePanel"));
  const std::size_t before = Events().size();
  // The way back follows from the name, not from the panel that was showing: mode selection was
  // opened over the main menu here, yet its close leads to the garage and records that as a garage
  // click.
  Nav().ClosePanel("ModeSelection");
  EXPECT_EQ(EventsFrom(before),
            (std::vector<std::string>{"MainMenu:ModeSelection:Close", "MainMenu:Garage:Clicked"}));
  EXPECT_TRUE(Active(kGarage));
  EXPECT_FALSE(Active("Canvas/ModePanel"));

  // The exit button belongs to the main menu panel, so the garage has to be left first.
  Tap("Canvas/GaragePanel/BackBtn");
  Tap("Canvas/MainMenuPanel/ExitBtn");
  EXPECT_TRUE(Active("Canvas/ExitPanel"));
  Tap("Canvas/ExitPanel/NoBtn");
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
}

TEST_F(NavigationTest, EmptyAndUnknownNamesChangeNothing) {
  OpenMenu();
  const std::size_t before = Events().size();
  Nav().OpenPanel("");
  Nav().ClosePanel("");
  EXPECT_EQ(Events().size(), before);

  Nav().OpenPanel("Showroom");
  // An unknown name still records its click before it is refused, while an empty one records
  // nothing at all.
  EXPECT_EQ(EventsFrom(before), (std::vector<std::string>{"MainMenu:Showroom:Clicked"}));
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().back().find("\"Showroom\" is not a panel name"), std::string::npos);
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
}

TEST_F(NavigationTest, PaintOpensWhenTheCameraArrives) {
  OpenMenu();
  Nav().OpenPanel("Paint");
  EXPECT_FALSE(Active(kGarage));
  Seconds(0.5f);
  EXPECT_FALSE(Active("Canvas/PaintPanel")) << "the camera is still on its way";
  Seconds(0.5f);
  EXPECT_TRUE(Active("Canvas/PaintPanel"));
  const glm::vec3 at = At("MenuCamera").transform().LocalPosition();
  const glm::vec3 station = At("CameraStations/Paint").transform().LocalPosition();
  EXPECT_NEAR(glm::distance(at, station), 0.f, 1e-4f);
}

}  // namespace
}  // namespace stuntcar::test
