/*
 * Hands over the queued events in injection order and empties the queue, so each event and close
 * request is reported once.
 */
#include "engine/os/null_backend.h"

namespace engine {

void NullBackend::poll_events(std::vector<InputEvent>& out, bool& close_requested) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    if (close_pending_) close_requested = true;
    close_pending_ = false;
}

}  // namespace engine
