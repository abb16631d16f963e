/*
 * Makes its own object the model's current shot whenever it is enabled.
 */
#include "level/intro/cutscene_vxt_cam_switch.h"

#include "level/intro/intro_cam_model.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(VxtCamSwitch)

void VxtCamSwitch::OnEnable() {
  if (!_CamModel) return;
  // Cam must be set first: SwitchVxtCam returns at once without it and seats the main camera under
  // it.
  _CamModel->Cam = &gameObject();
  _CamModel->SwitchVxtCam(true);
}
