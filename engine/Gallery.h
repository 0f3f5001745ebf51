// The widget gallery: one scene with every engine widget and medium in a known state, made only from
// pictures drawn in code, so its screenshots depend on the engine alone. The driver's "gallery" command
// shows it; the reference screenshots in tests/engine/reference/ are taken of it.
#pragma once

#include "engine/Node.h"

namespace gk {

Scene* makeWidgetGallery();

}  // namespace gk
