#pragma once

class QWidget;

// Puts a window in the middle of its screen (the whole screen, not the work
// area); a window larger than the screen is not clamped.
void CenterForm(QWidget* form);

// Hides the window's picture "Image1" and shows "Image2" in exactly its place
// and size.
void SwapInSecondPicture(QWidget* form);
