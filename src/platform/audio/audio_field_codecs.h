#pragma once
// Clips, mixers and mixer groups as fields of records, scenes and templates:
//   clip:   "Sounds/Effects/Click"                          (resource path, or null)
//   mixer:  "Audio/EndlessMixer"                            (resource path, or null)
//   group:  {"mixer": "Audio/EndlessMixer", "group": "BG"}  (or null)
// A missing clip reads as an empty clip with a logged error (the rest of the record still
// loads); a missing mixer or group fails the field, since nothing sensible stands in for it.

#include <string>

#include "platform/assets/field_codec.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace engine {

template <>
struct FieldCodec<AudioClipPtr> {
  static void Write(const AudioClipPtr& v, Json& j) {
    if (v && !v->resource().empty())
      j = v->resource();
    else
      j = nullptr;
  }
  static bool Read(const Json& j, AudioClipPtr& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string())
      return ctx.Fail("expected a clip resource path or null, got " + detail::DescribeJson(j));
    v = AudioClip::Load(j.get_ref<const std::string&>());
    return true;
  }
};

template <>
struct FieldCodec<AudioMixerPtr> {
  static void Write(const AudioMixerPtr& v, Json& j) {
    if (v && !v->resource().empty())
      j = v->resource();
    else
      j = nullptr;
  }
  static bool Read(const Json& j, AudioMixerPtr& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string())
      return ctx.Fail("expected a mixer resource path or null, got " + detail::DescribeJson(j));
    const std::string& resource = j.get_ref<const std::string&>();
    AudioMixerPtr mixer = AudioMixer::Load(resource);
    if (!mixer) return ctx.Fail("no audio mixer \"" + resource + "\"");
    v = std::move(mixer);
    return true;
  }
};

template <>
struct FieldCodec<AudioMixerGroupPtr> {
  static void Write(const AudioMixerGroupPtr& v, Json& j) {
    if (!v || v->audioMixer().resource().empty()) {
      j = nullptr;
      return;
    }
    j = Json::object();
    j["mixer"] = v->audioMixer().resource();
    j["group"] = v->name();
  }
  static bool Read(const Json& j, AudioMixerGroupPtr& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    auto mixer_it = j.is_object() ? j.find("mixer") : j.end();
    auto group_it = j.is_object() ? j.find("group") : j.end();
    if (!j.is_object() || j.size() != 2 || mixer_it == j.end() || group_it == j.end() ||
        !mixer_it->is_string() || !group_it->is_string())
      return ctx.Fail("expected {\"mixer\": path, \"group\": name} or null, got " +
                      detail::DescribeJson(j));
    const std::string& resource = mixer_it->get_ref<const std::string&>();
    const std::string& group = group_it->get_ref<const std::string&>();
    AudioMixerPtr mixer = AudioMixer::Load(resource);
    if (!mixer) return ctx.Fail("no audio mixer \"" + resource + "\"");
    AudioMixerGroupPtr g = mixer->FindGroup(group);
    if (!g) return ctx.Fail("audio mixer \"" + resource + "\" has no group \"" + group + "\"");
    v = std::move(g);
    return true;
  }
};

}  // namespace engine
