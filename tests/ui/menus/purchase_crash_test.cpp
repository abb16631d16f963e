// A car purchase killed at every boundary of the store: after each kill the next launch finds
// the coins taken and the car unlocked, or neither.

#include <sqlite3.h>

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
    auto store = FreshStore(file);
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

// The store cannot take the purchase (another program holds its write lock): nothing is stored,
// and the garage shows the car locked and the coins the player still has.
TEST_F(PurchaseCrashTest, APurchaseTheStoreRefusesLeavesTheCarLocked) {
  constexpr int kCoinCar = 1, kCoins = 2600;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("stuntcar-purchase-refused-" + std::to_string(::getpid()) + ".sqlite");
  auto store = engine::PrefsStore::Open(file, nullptr, /*busy_timeout_ms=*/20);
  ASSERT_TRUE(store);
  store->SetInt("Coins", kCoins);
  engine::PrefsStore::SetCurrent(store.get());
  OpenMenu();
  Tap("Canvas/MainMenuPanel/PlayBtn");
  Hub().OnCarChangeEvent.Invoke(kCoinCar);
  Frames(2);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::LogCapture log;
  Get<GarageManager>("Canvas/GaragePanel").BuyCar();
  EXPECT_TRUE(log.Contains("car purchase"));
  EXPECT_FALSE(Store().CarsScriptableObjectData->CarsData.at(kCoinCar).IsUnlocked);
  EXPECT_EQ(store->GetInt("Coins"), kCoins);
  EXPECT_FALSE(store->HasKey("CarsData"));
  EXPECT_NE(TextAt("Canvas/GaragePanel/NextBtn/Label"), "Select");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  engine::PrefsStore::SetCurrent(&prefs());
  store.reset();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ec);
}

}  // namespace
}  // namespace stuntcar::test
