#pragma once
// Puts a baked navmesh in use while the component lives: `navMeshData` names the file under
// assets/ ("NavMesh/Desert" -> assets/NavMesh/Desert.navmesh). A missing or bad file is logged
// with its path and leaves the world without a navmesh.

#include <memory>
#include <string>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class NavMeshData;

class NavMeshSurface : public Component {
 public:
  std::string navMeshData;

  // Loads `navMeshData` (when set and not loaded yet) and puts it in use.
  void Awake() override;
  void OnDestroy() override;

  // Puts already built data in use (a navmesh built at load).
  void Use(std::shared_ptr<const NavMeshData> data);
  const std::shared_ptr<const NavMeshData>& data() const { return data_; }

  RECORD_FIELDS(navMeshData)

 private:
  std::shared_ptr<const NavMeshData> data_;
};

}  // namespace engine
