#pragma once
// A triangle mesh (the track, ramps, buildings). Static and kinematic meshes collide with their
// triangles; on a moving (dynamic) body, or with `convex` set, the mesh's convex hull is used.
// The mesh is shared, never copied (SetMesh); a collider without a mesh collides with nothing.
// Scene files name it like a MeshFilter's: {"type": "MeshCollider", "sharedMesh":
// "Meshes/Beach/Road"}.

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it

#include "platform/physics/collider.h"
#include "platform/render/render_codecs.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  const SharedMesh& SharedMeshData() const { return sharedMesh; }
  void SetMesh(SharedMesh mesh);
  bool Convex() const { return convex; }
  void SetConvex(bool c);
  ColliderShape Shape() const override;

  RECORD_FIELDS_WITH_BASE(Collider, convex, sharedMesh)

 private:
  bool convex = false;
  SharedMesh sharedMesh;
};

}  // namespace engine
