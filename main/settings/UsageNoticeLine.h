// UsageNoticeLine: the one-line consent notice of the anonymous usage statistics, near the top
// of the control panel's main page (after the header and the now-showing card) and on the
// application window's looks page. While the statistics are on and the notice is not done it
// says what is collected and offers "OK" (the notice is done for good) and "Выключить" (the
// statistics go off, with everything that switching off does); otherwise it draws nothing.
// It follows both values as they change, and counts one showing for the current panel
// opening when it comes on screen (the statistics count at most one per opening). It reads
// the shared statistics; a view of the settings without inputs, main thread only.
#pragma once

#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct UsageNoticeLine {
    // Whether the line shows for these values of the statistics.
    static bool shown(bool enabled, bool noticeDone) { return enabled && !noticeDone; }

    views::View body(views::Ctx<UsageNoticeLine>& ctx) const;
};

}  // namespace tessaline
