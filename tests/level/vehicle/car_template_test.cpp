// Car templates: every car of the car list drives from its template; broken ones are refused.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/assets/resource_path.h"
#include "platform/core/log.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs the car loader from two sides: every entry of the shipped list must instantiate complete,
// and copies of one good template, each spoiled in one place, must yield null and log the reason.
// Spoiled copies go to a temporary folder that then becomes the assets root, so the good template
// has to be read before that switch.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

// Returns a reference into the caller's document, so assigning through it edits the template
// itself. A missing "components" key becomes null, gives no iterations and ends in the throw.
Json& Controller(Json& object) {
  for (Json& c : object["components"])
    if (c["type"] == "VXT_CarControllerV3") return c;
  throw std::runtime_error("no VXT_CarControllerV3 in the template");
}

class CarTemplateTest : public VehicleWorld {};

TEST_F(CarTemplateTest, EveryCarOfTheListLoadsWithFourWheelsInOrder) {
  const Json cars = ReadJson(engine::AssetsRoot() / "ScriptableObject" / "CarData.json");
  const std::string folder = cars["CarPrefabPath"].get<std::string>();
  int x = 0;
  for (const Json& c : cars["CarsData"]) {
    const std::string name = c["name"].get<std::string>();
    // Earlier cars stay in the world, so x advances first and spaces them out: 10, 20, 30 and so
    // on.
    VXT_CarControllerV3* car = VXT_CarControllerV3::InstantiateCar(
        folder + "/" + name, glm::vec3(x += 10, 0.45f, 0.f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr) << name;
    EXPECT_EQ(car->LoadError(), "") << name;
    const auto& wheels = car->AllWheelColliders();
    ASSERT_EQ(wheels.size(), 4u) << name;
    const char* order[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wheels[i]->gameObject().Name(), order[i]) << name;
    EXPECT_EQ(car->gears.size(), 6u) << name;
    EXPECT_TRUE(car->useNOS) << name;
    EXPECT_EQ(car->maxspeed, c["TopSpeed"].get<float>()) << name;
  }
}

struct BadCase {
  const char* name;
  void (*spoil)(Json& object);
  const char* message;
};

TEST_F(CarTemplateTest, BrokenTemplatesAreRefusedNamingTheFault) {
  const Json good = ReadJson(engine::AssetsRoot() / "Cars" / "PlayerCars" / "Pipsqueak.json");
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vxt_bad_cars_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Cars");
  const BadCase cases[] = {
      {"NoWheels",
       [](Json& o) {
         // The kept children are collected in a new array because erasing from the one being
         // walked would invalidate the loop.
         Json kept = Json::array();
         for (Json& child : o["children"])
           if (child["name"] != "Wheels") kept.push_back(child);
         o["children"] = kept;
       },
       "wheels: expected 4"},
      {"ZeroTorque", [](Json& o) { Controller(o)["maxEngineTorque"] = 0.0; }, "maxEngineTorque"},
      {"NoGears", [](Json& o) { Controller(o)["gears"] = Json::array(); },
       "gears: the gear list is empty"},
  };
  for (const BadCase& c : cases) {
    // A fresh copy per case leaves exactly one fault in each file.
    Json doc = good;
    c.spoil(doc["object"]);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(dir / "Cars" / (std::string(c.name) + ".json")) << doc.dump();
  }
  engine::SetAssetsRoot(dir);
  for (const BadCase& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(VXT_CarControllerV3::InstantiateCar(std::string("Cars/") + c.name, glm::vec3(0.f),
                                                  glm::quat(1, 0, 0, 0)),
              nullptr)
        << c.name;
    EXPECT_TRUE(log.Contains(std::string("Car template 'Cars/") + c.name + "' rejected")) << c.name;
    EXPECT_TRUE(log.Contains(c.message)) << c.name;
    Frames(1);
    // The copies keep the good template's name, so a half-built car left behind would be found
    // under it.
    EXPECT_EQ(world.Find("Pipsqueak", true), nullptr) << c.name;
  }
  engine::SetAssetsRoot({});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vehicle_test
