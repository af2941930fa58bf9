#pragma once

// The engine's public interface in one include.

#include "engine/core/Color.h"
#include "engine/core/DirectoryWatch.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Rect.h"
#include "engine/core/Transformation.h"
#include "engine/core/Vector.h"
