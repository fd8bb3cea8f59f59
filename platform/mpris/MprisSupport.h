// The mpris layer's own helpers around sd-bus: reading and writing the "Metadata" dictionary,
// and the served connection of the layer's test services. Private to platform/mpris.
#pragma once

#include <systemd/sd-bus.h>

#include <string>
#include <thread>

#include "platform/base/Result.h"
#include "platform/mpris/Mpris.h"

namespace mpris {

// Fills the track fields of `state` from an a{sv} Metadata dictionary; unknown keys and values
// of other types are skipped.
void readMetadata(sd_bus_message* message, PlayerState& state);
// Appends the track fields of `state` as an a{sv} Metadata dictionary.
int writeMetadata(sd_bus_message* message, const PlayerState& state);

// A failed sd-bus call: what was attempted, then the bus's own message or the error number's text.
base::Error busError(const std::string& what, int r, const sd_bus_error* error = nullptr);
// A connection to the user's session bus; fails when there is none.
base::Result<sd_bus*> openUserBus();

// A connection to the user's session bus whose objects are served on a thread of its own, for
// the test services. Its owner adds its objects between open() and serve(), and calls stop()
// before it releases them.
class ServedBus {
  public:
    ServedBus() = default;
    ~ServedBus();  // stops, then closes the connection
    ServedBus(const ServedBus&) = delete;
    ServedBus& operator=(const ServedBus&) = delete;

    base::Status open();
    // Takes the bus name `name` and starts serving.
    base::Status serve(const std::string& name, const char* threadName);
    void stop();
    sd_bus* bus() const { return bus_; }

  private:
    void loop();

    sd_bus* bus_ = nullptr;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace mpris
