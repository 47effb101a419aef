#pragma once

class MessageTable;

// The selection says which rows an operation applies to; the mark says what
// the deletion run deletes. None of these operations deletes anything.
enum MarkingMode {
    ClearSelection = 1, // selection off, marks unchanged
    SelectAll = 2,      // selection on, marks unchanged
    InvertSelection = 3,
    MarkSelection = 4,  // mark every selected row; selection unchanged
    ClearMarks = 5,     // every mark off; selection unchanged
};

// Applies the mode to every row; any other mode changes nothing.
void ApplyMarking(MessageTable& table, int mode);

// Inverts the mark of every selected row (the Enter key in the list).
void ToggleSelectedMarks(MessageTable& table);
