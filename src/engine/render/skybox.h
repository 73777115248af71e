#pragma once
// Gives the camera on the same object a sky of its own instead of the scene's
// (RenderSettings::skybox); the game swaps these per weather.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"

namespace engine {

class Skybox : public Component {
public:
    MaterialPtr material;
    static void describe(TypeBuilder<Skybox>& t);
};

}  // namespace engine
