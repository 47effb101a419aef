#pragma once

class MessageTable;

// The selection says which rows an operation applies to; the mark says what
// the deletion run deletes. None of these operations deletes anything.
enum class MarkingMode {
    ClearSelection, // selection off, marks unchanged
    SelectAll,      // selection on, marks unchanged
    InvertSelection,
    MarkSelection,  // mark every selected row; selection unchanged
    ClearMarks,     // every mark off; selection unchanged
};

// Applies the mode to every row; a value outside the modes changes nothing.
void ApplyMarking(MessageTable& table, MarkingMode mode);

// Inverts the mark of every selected row (the Enter key in the list).
void ToggleSelectedMarks(MessageTable& table);
