// librsvg, opened when the first symbol is drawn instead of when the process starts: it brings
// GIO, Pango and GdkPixbuf with it, which the dynamic loader would otherwise map and relocate at
// every launch, before the bar's first frame. Every librsvg (and GLib) function SymbolImage.cpp
// calls is reached through a pointer of the same name in desk::librsvg, set once by
// librsvg::load(). Private to platform/desk; any thread.
#pragma once

#include <librsvg/rsvg.h>

#include "platform/base/LateLibrary.h"
#include "platform/base/Result.h"

// The librsvg functions SymbolImage.cpp calls, and the GLib ones that free what they give.
#define TESSALINE_RSVG_FUNCTIONS(X)                                                             \
    X(rsvg_handle_new_from_data) X(rsvg_handle_set_stylesheet)                                  \
    X(rsvg_handle_get_intrinsic_dimensions) X(rsvg_handle_render_document) X(g_object_unref)    \
    X(g_error_free)

namespace desk::librsvg {

TESSALINE_RSVG_FUNCTIONS(TESSALINE_LATE_DECLARE)

// Opens librsvg and finds every function above; once per process (later calls give the first
// call's result). An error names what is missing; the pointers must not be used then.
base::Status load();

}  // namespace desk::librsvg
