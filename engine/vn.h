#pragma once

// The engine's public interface in one include.

#include "engine/core/Color.h"
#include "engine/core/Core.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Pool.h"
#include "engine/core/Rect.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Timer.h"
#include "engine/core/Transformation.h"
#include "engine/core/Vector.h"
#include "engine/render/Projection.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/scene/Owner.h"
#include "engine/scene/Scene.h"
