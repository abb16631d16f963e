// Materials: shared versus per-renderer instances, property tables, keywords, material files,
// and global shader values.

#include <gtest/gtest.h>

#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

namespace engine {
namespace {

// Loads one car material from a temporary asset folder and checks who shares it and who gets a
// copy. A renderer starts with the shared object; its first material() call swaps in an instance
// of its own, after which edits no longer reach the file's material or other renderers. Property
// values, keywords, JSON text and load errors are then checked on materials alone. Loaded
// materials sit in a static cache that outlives a test, so the fixture empties it when each test
// ends. Global shader values are static too, and their test clears them before and after use.
class MaterialTest : public ::testing::Test {
 protected:
  MaterialTest() {
    // Written before any test body runs, so each test can load it by path without the extension.
    // Colours appear in both accepted forms, a hex string and an object of channels.
    assets.Write("Materials/CarBody.json", R"({"shader": "Standard",
      "colors": {"_Color": "#3366FF", "_EmissionColor": {"r": 0, "g": 0, "b": 0, "a": 1}},
      "floats": {"_Glossiness": 0.25}, "keywords": ["TINT_ON"],
      "textures": {"_MainTex": {"texture": "Textures/Body", "scale": {"x": 2, "y": 3}}}})");
  }
  ~MaterialTest() override { Material::ClearCache(); }

  MeshRenderer& Car(const char* name, SharedMaterial m) {
    auto* r = world.CreateObject(name).AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    return *r;
  }

  test::TempAssets assets;
  World world;
};

TEST_F(MaterialTest, PaintingOneRendererLeavesTheSharedMaterialAlone) {
  // The cache hands out the same pointer for the same path, which is what lets the later checks
  // compare materials by address.
  SharedMaterial shared = Material::Load("Materials/CarBody");
  ASSERT_TRUE(shared);
  EXPECT_EQ(Material::Load("Materials/CarBody"), shared) << "one shared object per file";
  MeshRenderer& player = Car("Player", shared);
  MeshRenderer& rival = Car("Rival", shared);

  // This call has a side effect: it makes the copy and puts it in slot 0. Reading through
  // sharedMaterial() makes no copy, which is why the rival is inspected that way below.
  SharedMaterial own = player.material();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name, "CarBody (Instance)");
  EXPECT_EQ(player.material(), own) << "the instance is made once";
  EXPECT_EQ(player.sharedMaterial(), own) << "the instance replaces the shared entry";
  EXPECT_TRUE(player.HasOwnMaterial(0));
  EXPECT_FALSE(rival.HasOwnMaterial(0));

  own->SetColor(Color(1, 0, 0));
  own->EnableKeyword("_EMISSION");
  // The edits above went to the player's instance, so both the file's material and the rival still
  // show the loaded blue.
  EXPECT_EQ(shared->color(), Color::FromHex(0x3366FF));
  EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(rival.sharedMaterial()->color(), Color::FromHex(0x3366FF));
  EXPECT_TRUE(own->IsKeywordEnabled("TINT_ON")) << "an instance starts as a full copy";
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.25f);

  // Changing the shared material reaches every renderer still using it.
  shared->SetFloat("_Glossiness", 0.9f);
  EXPECT_FLOAT_EQ(rival.sharedMaterial()->GetFloat("_Glossiness"), 0.9f);
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.25f);

  // Putting a shared material back makes the next material() copy it again.
  player.SetSharedMaterial(shared);
  // Ownership belongs to the slot's current entry, not to the renderer's past: assigning a shared
  // material drops the earlier instance and its red paint.
  EXPECT_FALSE(player.HasOwnMaterial(0));
  EXPECT_NE(player.material(), shared);
}

TEST_F(MaterialTest, MaterialsGivesOwnCopiesOfEverySlot) {
  SharedMaterial body = Material::Load("Materials/CarBody");
  auto glass = std::make_shared<Material>("Transparent");
  auto* r = world.CreateObject("Car").AddComponent<MeshRenderer>();
  // The empty third slot must survive as null, so that slot numbers still match the mesh after
  // copying.
  r->SetSharedMaterials({body, glass, nullptr});
  std::vector<SharedMaterial> own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], body);
  EXPECT_NE(own[1], glass);
  EXPECT_EQ(own[1]->shader()->name(), "Transparent");
  EXPECT_EQ(own[2], nullptr);
  // A second call returns the same pointers, since all filled slots already hold instances.
  EXPECT_EQ(r->materials(), own);

  // A material assigned with SetMaterial counts as the renderer's own.
  auto mine = std::make_shared<Material>();
  // Only slot 0 is replaced. Because the material counts as owned, material() returns this very
  // object and edits through `mine` show on the renderer.
  r->SetMaterial(mine);
  EXPECT_EQ(r->material(), mine);
}

TEST_F(MaterialTest, PropertiesKeywordsAndDefaults) {
  Material m("Unlit/Color");
  // Unset properties read as neutral defaults: a clear colour, zero, no texture and a scale of 1,
  // since a scale of 0 would collapse the texture coordinates.
  EXPECT_EQ(m.GetColor("_TintColor"), Color::Clear());
  EXPECT_EQ(m.GetFloat("_WarpStrength"), 0.f);
  EXPECT_EQ(m.GetTexture("_NoiseTex"), nullptr);
  EXPECT_EQ(m.GetTextureScale("_NoiseTex"), glm::vec2(1.f));
  // The reads above must not have created entries; a getter leaves the property table as it was.
  EXPECT_FALSE(m.HasProperty("_WarpStrength"));

  // An id stays the same for a name within the run, so callers can look it up once and reuse it.
  const int id = Shader::PropertyToID("_WarpStrength");
  EXPECT_EQ(Shader::PropertyToID("_WarpStrength"), id);
  m.SetFloat(id, 0.5f);
  EXPECT_EQ(m.GetFloat("_WarpStrength"), 0.5f) << "names and ids reach the same value";
  m.SetInt("_Mode", 3);
  m.SetVector("_WarpBend", {1, 2, 0, 0});
  m.SetTexture("_NoiseTex", Texture::Named("Textures/Noise"));
  m.SetTextureScale("_NoiseTex", {1, 10});
  // Scale and offset are stored apart from the texture itself: `_MainTex` has no texture here, yet
  // its offset is kept.
  m.SetMainTextureOffset({-2.5f, 0});
  EXPECT_EQ(m.GetInt("_Mode"), 3);
  EXPECT_EQ(m.GetVector("_WarpBend"), glm::vec4(1, 2, 0, 0));
  EXPECT_EQ(m.GetTexture("_NoiseTex"), Texture::Named("Textures/Noise"));
  EXPECT_EQ(m.GetTextureScale("_NoiseTex"), glm::vec2(1, 10));
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(-2.5f, 0));

  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("TINT_ON");
  m.EnableKeyword("_EMISSION");
  // The list is sorted and free of duplicates, whatever the order of enabling: in ASCII, `T` comes
  // before the underscore.
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"TINT_ON", "_EMISSION"}));
  m.DisableKeyword("TINT_ON");
  // Disabling a keyword that was never enabled does nothing.
  m.DisableKeyword("NOT_THERE");
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"_EMISSION"}));

  Material copy = m;
  copy.DisableKeyword("_EMISSION");
  copy.SetFloat("_WarpStrength", 1.f);
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION")) << "a copy is an independent instance";
  EXPECT_EQ(m.GetFloat("_WarpStrength"), 0.5f);
}

TEST_F(MaterialTest, FileRoundTripsThroughJson) {
  SharedMaterial m = Material::Load("Materials/CarBody");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "CarBody");
  EXPECT_EQ(m->resourcePath(), "Materials/CarBody");
  EXPECT_EQ(m->mainTexture()->name(), "Textures/Body");
  EXPECT_EQ(m->mainTextureScale(), glm::vec2(2, 3));
  std::string error;
  // Compares text with text, so a field lost on writing or reading shows up as a difference. The
  // parsed copy has no resource path because it came from a string, not from a file.
  SharedMaterial back = Material::FromJson(m->ToJson(), "copy", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->ToJson(), m->ToJson());
  EXPECT_TRUE(back->resourcePath().empty());
}

TEST_F(MaterialTest, BadMaterialFilesNameTheFieldAndLoadNothing) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // One fault per case, each with the path to the faulty field that the error must contain.
  // `#12345` fails for having five hex digits.
  const Case cases[] = {
      {R"({"colour": {}})", "colour: unknown key"},
      {R"({"colors": {"_Color": "#12345"}})", "colors._Color: expected a colour"},
      {R"({"colors": {"_Color": {"r": 1, "q": 2}}})", "colors._Color.q: unknown key"},
      {R"({"floats": {"_Glossiness": "high"}})", "floats._Glossiness"},
      {R"({"textures": {"_MainTex": {"tiling": 2}}})", "textures._MainTex.tiling: unknown key"},
      {R"({"keywords": "_EMISSION"})", "keywords: expected an array"},
      {R"({"shader": ""})", "shader: empty shader name"},
      {R"([1, 2])", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    assets.Write("Materials/Bad.json", c.text);
    // Every case reuses one path, so the cache is emptied to have the new text read.
    Material::ClearCache();
    LogCapture log;
    std::string error;
    EXPECT_EQ(Material::Load("Materials/Bad", &error), nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "the file is named: " << error;
    EXPECT_TRUE(log.Contains("Cannot load material Materials/Bad"));
  }
  std::string error;
  // A path that climbs out of the asset folder and a path with no file both give null rather than
  // throwing.
  EXPECT_EQ(Material::Load("../outside", &error), nullptr);
  EXPECT_EQ(Material::Load("Materials/Missing", &error), nullptr);
}

TEST(ShaderGlobals, HoldValuesByNameAndKind) {
  // Globals are shared by the whole process, so values left by another test must go first.
  Shader::ClearGlobals();
  Shader::SetGlobalFloat("_SkyShaderUvX", 0.25f);
  Shader::SetGlobalFloat(Shader::PropertyToID("_SkyShaderUvZ"), 0.5f);
  Shader::SetGlobalColor("_FogTint", Color(1, 0, 0));
  Shader::SetGlobalVector("_Wind", {1, 0, 0, 2});
  EXPECT_EQ(Shader::GetGlobalFloat("_SkyShaderUvX"), 0.25f);
  EXPECT_EQ(Shader::GetGlobalFloat("_SkyShaderUvZ"), 0.5f);
  EXPECT_EQ(Shader::GetGlobalColor("_FogTint"), Color(1, 0, 0));
  EXPECT_EQ(Shader::GetGlobalVector("_Wind"), glm::vec4(1, 0, 0, 2));
  // `_FogTint` was set as a colour, so the float lookup finds nothing under that name and kind.
  EXPECT_EQ(Shader::GetGlobalFloat("_FogTint"), 0.f) << "another kind reads as the default";
  EXPECT_FALSE(Shader::HasGlobal("_Never"));
  Shader::ClearGlobals();
  EXPECT_FALSE(Shader::HasGlobal("_SkyShaderUvX"));
}

}  // namespace
}  // namespace engine
