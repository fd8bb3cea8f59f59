/*
 * Starts a wave by stamping its slot; ages are worked out from that stamp when read.
 */
#include "main/render/NotificationWaves.h"

namespace tessaline {

void NotificationWaves::fire(double now) {
    if (now - waveStart_ >= kFreeAfter) {
        waveStart_ = now;
    } else if (now - waveStart2_ >= kFreeAfter) {
        waveStart2_ = now;
    } else {
        waveStart_ = now;
    }
}

}  // namespace tessaline
