#pragma once
// Holds the mesh a MeshRenderer on the same object draws (shared, never copied).

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it
#include "platform/assets/fields.h"
#include "platform/core/component.h"

#include "platform/core/mesh.h"
#include "platform/render/render_codecs.h"

namespace engine {

class MeshFilter : public Component {
 public:
  SharedMesh sharedMesh;
  RECORD_FIELDS(sharedMesh)

  const SharedMesh& mesh() const { return sharedMesh; }
  void SetMesh(SharedMesh mesh) { sharedMesh = std::move(mesh); }
};

}  // namespace engine
