#pragma once
// Draws the mesh of the MeshFilter on its object with its materials (one per sub-mesh; the
// headless meshes have one, so the first material is the one that counts).

#include "platform/core/ref.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Renderer {
 public:
  RECORD_FIELDS_WITH_BASE(Renderer)

  // The MeshFilter's mesh, or nullptr.
  SharedMesh mesh() const;
  // The mesh's box moved into the world (a point at the object's position without a mesh).
  Bounds bounds() const override;
  bool BoundsFollowPose() const override { return true; }

 private:
  mutable Ref<MeshFilter> filter_;
  // Held, so a pointer compare tells a swapped mesh (no other mesh can take its address).
  mutable SharedMesh bounds_of_;
  mutable Bounds local_bounds_;
  mutable Bounds world_bounds_;
  mutable unsigned long long world_bounds_version_ = 0;
};

}  // namespace engine
