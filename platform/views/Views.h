// The declarative view layer in one include: views, components, bindings, stored defaults,
// primitives, controls, custom layouts, hosted layer-backed views and the host.
#pragma once

#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/Host.h"
#include "platform/views/Hosted.h"
#include "platform/views/Layout.h"
#include "platform/views/Primitives.h"
#include "platform/views/Storage.h"
#include "platform/views/View.h"
