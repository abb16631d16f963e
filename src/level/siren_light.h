#pragma once
// A police car's siren light as the level sees it: the chase intro switches it on on the police
// car models it places. The component that owns the light implements it and is found under the
// car's root; a car without one has no light to switch on.
//
//   if (SirenLight* siren = model.GetComponentInChildren<SirenLight>(true)) siren->TurnOnLight();

class SirenLight {
 public:
  virtual ~SirenLight() = default;
  virtual void TurnOnLight() = 0;
};
