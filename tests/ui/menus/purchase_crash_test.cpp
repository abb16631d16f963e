// A car purchase killed at every boundary of the store: after each kill the next launch finds
// the coins taken and the car unlocked, or neither.

#include <string>

#include "data/car_scriptable_object.h"
#include "data/commit_crash.h"
#include "data/saved_progress.h"
#include "platform/assets/record_json.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_fixture.h"

namespace stuntcar::test {
namespace {

class PurchaseCrashTest : public MenuFixture {};

TEST_F(PurchaseCrashTest, AKilledPurchaseIsStoredWholeOrNotAtAll) {
  constexpr int kCoinCar = 1, kPrice = 2500, kKills = 100;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("stuntcar-purchase-crash-" + std::to_string(::getpid()) + ".sqlite");
  prefs().SetInt("Coins", kPrice + 100);
  OpenMenu();
  Tap("Canvas/MainMenuPanel/PlayBtn");
  Hub().OnCarChangeEvent.Invoke(kCoinCar);
  Frames(2);
  GarageManager& garage = Get<GarageManager>("Canvas/GaragePanel");
  const std::string car_name = Store().CarsScriptableObjectData->CarsData.at(kCoinCar).name;
  const std::string before = SavedProgress::WriteCars(Store().CarsScriptableObjectData->CarsData);

  auto reset = [&] {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(file.string() + suffix, ec);
    auto store = engine::PrefsStore::Open(file, nullptr);
    ASSERT_TRUE(store);
    store->SetInt("Coins", kPrice + 100);
    store->SetString("CarsData", before);
  };
  // What the next launch sees: the car's saved record unlocked or not, and the coins.
  auto outcome = [&]() -> std::string {
    auto store = engine::PrefsStore::Open(file, nullptr);
    if (!store) return "unreadable";
    const int coins = store->GetInt("Coins", -1);
    const std::string cars = store->GetString("CarsData");
    const std::vector<std::string_view> parts = SavedProgress::SplitRecords(cars);
    if (parts.size() <= kCoinCar) return "no car record";
    const auto car = engine::FromJsonText<CarModel>(parts[kCoinCar], nullptr);
    if (!car || car->name != car_name) return "car record lost";
    if (coins == kPrice + 100 && !car->IsUnlocked && cars == before) return "none";
    if (coins == 100 && car->IsUnlocked) return "whole";
    return "torn: coins " + std::to_string(coins) + ", unlocked " + std::to_string(car->IsUnlocked);
  };

  reset();
  const CrashRun clean = RunKilledAtBoundary(-1, file, [&] { garage.BuyCar(); });
  ASSERT_TRUE(clean.problem.empty()) << clean.problem;
  ASSERT_EQ(outcome(), "whole");
  // The coins, the car list, the commit, and the moment after it.
  ASSERT_EQ(clean.names,
            (std::vector<std::string>{"write Coins", "write CarsData", "commit", "committed"}));

  for (int round = 0; round < kKills; ++round) {
    const int k = round % clean.boundaries;
    SCOPED_TRACE("killed at " + clean.names[k]);
    reset();
    const CrashRun run = RunKilledAtBoundary(k, file, [&] { garage.BuyCar(); });
    ASSERT_TRUE(run.killed) << run.problem;
    // Only a kill after the commit reached the file keeps the purchase.
    ASSERT_EQ(outcome(), clean.names[k] == "committed" ? "whole" : "none");
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ec);
}

}  // namespace
}  // namespace stuntcar::test
