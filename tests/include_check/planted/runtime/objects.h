#pragma once
#include "runtime/memory.h"
#include "codec/bitmap.h"
#include "platform/platform.h"
#include "content/image_headers.h"
