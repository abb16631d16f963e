#pragma once
// Marks the traffic objects of a scene; no behaviour of its own.

#include "platform/core/component.h"

class TrafficData : public engine::Component {};
