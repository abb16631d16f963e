#pragma once
// Holds the mesh a MeshRenderer on the same object draws (shared, never copied).

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it
#include "platform/assets/fields.h"
#include "platform/core/component.h"

#include "platform/core/mesh.h"
#include "platform/render/render_codecs.h"

namespace engine {

// Change the mesh at run time through SetMesh: the render system keeps the boxes of renderers
// that stand still and learns of a new mesh from MeshChanges().
class MeshFilter : public Component {
 public:
  SharedMesh sharedMesh;
  RECORD_FIELDS(sharedMesh)

  MeshFilter() { ++mesh_changes_; }
  ~MeshFilter() override { ++mesh_changes_; }
  const SharedMesh& mesh() const { return sharedMesh; }
  void SetMesh(SharedMesh mesh) {
    sharedMesh = std::move(mesh);
    ++mesh_changes_;
  }
  // Bumped when any filter comes, goes or is given a mesh.
  static unsigned long long MeshChanges() { return mesh_changes_; }

 private:
  static inline unsigned long long mesh_changes_ = 0;
};

}  // namespace engine
