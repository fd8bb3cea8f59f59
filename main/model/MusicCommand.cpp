/*
 * Maps the transport commands to numbers and names, and numbers back to commands. The two number
 * switches must stay inverse to each other, so a new command needs a case in both.
 */
#include "main/model/MusicCommand.h"

namespace tessaline {

int commandNumber(MusicCommand command) {
    switch (command) {
        case MusicCommand::togglePlayPause:
            return 2;
        case MusicCommand::next:
            return 4;
        case MusicCommand::previous:
            return 5;
    }
    // Reached only by a value outside the enumerators, which is then treated as play/pause.
    return 2;
}

std::optional<MusicCommand> musicCommandFromNumber(int number) {
    switch (number) {
        case 2:
            return MusicCommand::togglePlayPause;
        case 4:
            return MusicCommand::next;
        case 5:
            return MusicCommand::previous;
        // Other numbers are refused here, whereas the opposite direction falls back to 2.
        default:
            return std::nullopt;
    }
}

std::string_view commandName(MusicCommand command) {
    switch (command) {
        case MusicCommand::togglePlayPause:
            return "togglePlayPause";
        case MusicCommand::next:
            return "next";
        case MusicCommand::previous:
            return "previous";
    }
    return "togglePlayPause";
}

}  // namespace tessaline
