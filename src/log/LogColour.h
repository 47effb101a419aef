#pragma once

// The three colours of the protocol log.
enum class LogColour {
    Black, // separator line, notes
    Red,   // connect line, every command sent
    Blue,  // every piece of data received
};
