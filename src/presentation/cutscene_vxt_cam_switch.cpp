/*
 * Gives its own object to the IntroCamModel as Cam before calling SwitchVxtCam, which reads it.
 */
#include "presentation/cutscene_vxt_cam_switch.h"

#include "platform/assets/component_registry.h"
#include "presentation/intro_cam_model.h"

REGISTER_COMPONENT(VxtCamSwitch)

void VxtCamSwitch::OnEnable() {
  if (!_CamModel) return;
  _CamModel->Cam = &gameObject();
  _CamModel->SwitchVxtCam(true);
}
