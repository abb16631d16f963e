#pragma once
// Scene and template fields that hold render assets:
//   a material: its resource path ("Materials/Road") or an inline material object (material.h);
//   a texture: its resource path;
//   a mesh: a built-in shape ("Cube", "Sphere", "Cylinder", "Plane", "Quad"), a mesh file's
//           resource path ("Meshes/Beach/Road") or an inline mesh object (mesh_file.h).
// null means none. Materials and meshes made in code are written inline.

#include <memory>
#include <string>

#include "platform/assets/field_codec.h"
#include "platform/render/material.h"
#include "platform/render/mesh_file.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/texture.h"

namespace engine {

template <>
struct FieldCodec<SharedMaterial> {
  static void Write(const SharedMaterial& m, Json& j) {
    if (!m)
      j = nullptr;
    else if (!m->resourcePath().empty())
      j = m->resourcePath();
    else
      j = m->ToJson();
  }
  static bool Read(const Json& j, SharedMaterial& m, ReadContext& ctx) {
    std::string error;
    if (j.is_null()) {
      m.reset();
      return true;
    }
    if (j.is_string()) {
      m = Material::Load(j.get<std::string>(), &error);
      return m ? true : ctx.Fail("cannot load material: " + error);
    }
    if (j.is_object()) {
      m = Material::FromJson(j, "inline material", &error);
      return m ? true : ctx.Fail(error);
    }
    return ctx.Fail("expected a material path, an inline material or null, got " +
                    detail::DescribeJson(j));
  }
};

template <>
struct FieldCodec<SharedTexture> {
  static void Write(const SharedTexture& t, Json& j) {
    if (t)
      j = t->name();
    else
      j = nullptr;
  }
  static bool Read(const Json& j, SharedTexture& t, ReadContext& ctx) {
    if (j.is_null()) {
      t.reset();
      return true;
    }
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
      return ctx.Fail("expected a texture path or null, got " + detail::DescribeJson(j));
    t = Texture::Named(j.get<std::string>());
    return true;
  }
};

template <>
struct FieldCodec<SharedMesh> {
  static void Write(const SharedMesh& mesh, Json& j) {
    if (!mesh) {
      j = nullptr;
      return;
    }
    if (PrimitiveMesh::Find(mesh->name) == mesh) {
      j = mesh->name;
      return;
    }
    std::string resource = MeshFile::ResourceOf(mesh.get());
    if (!resource.empty())
      j = std::move(resource);
    else
      j = MeshFile::ToJson(*mesh);
  }
  static bool Read(const Json& j, SharedMesh& mesh, ReadContext& ctx) {
    std::string error;
    if (j.is_null()) {
      mesh.reset();
      return true;
    }
    if (j.is_string()) {
      const std::string& name = j.get_ref<const std::string&>();
      if ((mesh = PrimitiveMesh::Find(name))) return true;
      mesh = MeshFile::Load(name, &error);
      return mesh ? true : ctx.Fail("cannot load mesh: " + error);
    }
    if (j.is_object()) {
      mesh = MeshFile::FromJson(j, "inline mesh", &error);
      return mesh ? true : ctx.Fail(error);
    }
    return ctx.Fail("expected a mesh name, a mesh path, an inline mesh or null, got " +
                    detail::DescribeJson(j));
  }
};

}  // namespace engine
